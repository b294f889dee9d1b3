#include "menu/menu_tables.h"

#include <array>

namespace fm {

Color bodyColour(int index) {
  static constexpr std::array<Color, kBodyColourCount> kColours{{
      {1, 1, 1, 1},
      {0.8f, 0.8f, 0.8f, 1},
      {0.1f, 0.2f, 0.5f, 1},
      {0.4f, 0, 0, 1},
      {0, 1, 1, 1},
      {1, 0.7f, 0, 1},
      {0, 0, 0, 1},
      {1, 1, 0, 1},
      {0.5f, 1, 0.5f, 1},
      {1, 0.7f, 1, 1},
      {1, 0, 0, 1},
      {0, 1, 0, 1},
      {0, 0, 1, 1},
      {0.5f, 0, 0.5f, 1},
      {1, 0, 1, 1},
  }};
  int i = index % kBodyColourCount;
  if (i < 0) i += kBodyColourCount;
  return kColours[static_cast<std::size_t>(i)];
}

const WeaponLabel* weaponLabel(int weapon) {
  static constexpr std::array<WeaponLabel, kLastWeapon + 1> kLabels{{
      {"随机", false},  {"剑", false},     {"锤", false},   {"抓钩", false},    {"枪", false},
      {"权杖", false},  {"连枷", false},   {"弓", false},   {"回旋镖", true},   {"拳击手套", false},
      {"冰激凌", true}, {"靴子", false},   {"匕首", false}, {"吉他", false},    {"武士刀", false},
      {"炸弹", false},  {"传送枪", true},  {"镰刀", false}, {"圆锯", true},     {"斧头", false},
      {"长矛", false},  {"狙击枪", false}, {"盾", false},   {"无限手套", true}, {"矛", false},
      {"光剑", true},   {"火箭炮", false}, {"镐", false},   {"飞镖", false},    {"钢铁手套", true},
      {"画笔", true},
  }};
  if (weapon < 0 || weapon > kLastWeapon) return nullptr;
  return &kLabels[static_cast<std::size_t>(weapon)];
}

std::string arenaCaption(int arena) {
  static constexpr std::array<const char*, 32> kNames{{
      "平原", "浮岛",   "两岸", "阶梯", "吊桥", "城墙",     "弹簧", "山谷",
      "石柱", "三层楼", "深井", "火山", "梯田", "乱石",     "工厂", "天桥",
      "湖泊", "废墟",   "水晶", "峡谷", "洞穴", "随机场地", "深坑", "群岛",
      "蹦床", "之字路", "草原", "云端", "高塔", "牢笼",     "神殿", "冰原",
  }};
  if (arena == -1) return "生存";
  if (arena < 0 || arena > 31) return {};
  return kNames[static_cast<std::size_t>(arena)];
}

}  // namespace fm
