/*
 * Answers the menu's lookups from tables that are built once and then only read. Each lookup
 * treats a number outside its range differently: colours wrap round, weapon labels give null and
 * captions give an empty string.
 */
#include "menu/menu_tables.h"

#include <array>

#include "weapons/catalog.h"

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
  // The remainder keeps the sign of the index: -1 stays -1 and becomes 14 after the addition,
  // while 16 becomes 1.
  int i = index % kBodyColourCount;
  if (i < 0) i += kBodyColourCount;
  return kColours[static_cast<std::size_t>(i)];
}

const WeaponLabel* weaponLabel(int weapon) {
  static const std::array<WeaponLabel, kLastWeapon + 1> kLabels = [] {
    std::array<WeaponLabel, kLastWeapon + 1> labels{};
    labels[0] = {weapon_catalog::kRandomLabel, false};
    // Catalogue numbers index the array unchecked, so they must lie in 0–30; a number without an
    // entry keeps a null text.
    for (const WeaponEntry& e : weapon_catalog::all())
      labels[static_cast<std::size_t>(e.number)] = {e.label, e.smallFont};
    return labels;
  }();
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
  // Survival is tested before the range check, which would otherwise turn -1 into an empty
  // caption.
  if (arena == -1) return "生存";
  if (arena < 0 || arena > 31) return {};
  return kNames[static_cast<std::size_t>(arena)];
}

}  // namespace fm
