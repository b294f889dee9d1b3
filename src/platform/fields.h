// The field registry: components name their public fields so that the
// scripted runner, dumps, tests and template copies can read and write
// them by name.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core.h"
#include "platform/quote.h"
#include "platform/services.h"

namespace fm {

// A reference value: the instance id of an object (0 = null).
struct ObjectLink {
  int id = 0;
  bool operator==(const ObjectLink&) const = default;
};

struct Value;
using ValueList = std::vector<Value>;

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Object, List };

struct Value {
  std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Color, ObjectLink,
               ValueList>
      v;
  Value() = default;
  Value(bool b) : v(b) {}
  Value(int i) : v(i) {}
  Value(float f) : v(f) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(Vec2 x) : v(x) {}
  Value(Vec3 x) : v(x) {}
  Value(Color c) : v(c) {}
  Value(ObjectLink l) : v(l) {}
  Value(ValueList l) : v(std::move(l)) {}
  bool operator==(const Value&) const = default;
};

struct FieldEntry {
  std::string name;
  FieldKind kind;
  FieldKind elementKind = FieldKind::Int;  // for lists
  bool readOnly = false;
  std::function<Value()> get;
  // Returns an empty string on success, else the reason.
  std::function<std::string(const Value&)> set;
};

class Fields {
 public:
  void add(std::string name, bool& f);
  void add(std::string name, int& f);
  void add(std::string name, float& f);
  void add(std::string name, std::string& f);
  void add(std::string name, Vec2& f);
  void add(std::string name, Vec3& f);
  void add(std::string name, Color& f);
  void add(std::string name, ObjectRef& f);
  void add(std::string name, std::vector<ObjectRef>& f);
  void add(std::string name, std::vector<int>& f);
  void add(std::string name, std::vector<float>& f);
  // A sound clip, written and read by its name ("hit", "click", ...).
  void add(std::string name, Clip& f);
  template <class T>
  void add(std::string name, Ref<T>& f) {
    entries_.push_back({std::move(name), FieldKind::Object, FieldKind::Int, false,
                        [&f] { return Value(linkOf(f.get())); },
                        [&f](const Value& v) -> std::string {
                          T* c = nullptr;
                          std::string err = componentFrom<T>(v, c);
                          if (err.empty()) f = Ref<T>(c);
                          return err;
                        }});
  }
  template <class T>
  void add(std::string name, std::vector<Ref<T>>& f) {
    entries_.push_back({std::move(name), FieldKind::List, FieldKind::Object, false,
                        [&f] {
                          ValueList out;
                          for (auto& r : f) out.push_back(Value(linkOf(r.get())));
                          return Value(out);
                        },
                        [&f](const Value& v) -> std::string {
                          auto* list = std::get_if<ValueList>(&v.v);
                          if (!list) return "expected a list";
                          std::vector<Ref<T>> next;
                          for (auto& e : *list) {
                            T* c = nullptr;
                            std::string err = componentFrom<T>(e, c);
                            if (!err.empty()) return err;
                            next.push_back(Ref<T>(c));
                          }
                          f = std::move(next);
                          return {};
                        }});
  }
  // A computed property.
  void addProperty(std::string name, FieldKind kind, std::function<Value()> get,
                   std::function<std::string(const Value&)> set = nullptr);

  const std::vector<FieldEntry>& entries() const { return entries_; }
  const FieldEntry* find(std::string_view name) const;

 private:
  static ObjectLink linkOf(const Component* c);
  template <class T>
  static std::string componentFrom(const Value& v, T*& out) {
    auto* l = std::get_if<ObjectLink>(&v.v);
    if (!l) return "expected an object reference";
    out = nullptr;
    if (l->id == 0) return {};
    GameObject* o = detail::lookupObject(l->id);
    if (!o) return "no such object";
    out = o->get<T>();
    if (!out) return "object " + quoteName(o->name()) + " has no " + T::kTypeName;
    return {};
  }
  std::vector<FieldEntry> entries_;
};

// The fields of a component type name on an object, engine pseudo
// components included ("transform", "time"). Returns false when the
// object carries no such component.
bool describeByType(GameObject& o, std::string_view type, Fields& out);

// Text forms used by the runner and dumps.
std::string formatValue(const Value& v);
// Parses a runner value for a field of the given kind. Object names are
// resolved by `resolve` (returns 0 when unknown). Returns an error text
// or empty.
std::string parseValue(std::string_view text, FieldKind kind, FieldKind elementKind,
                       const std::function<int(std::string_view)>& resolve, Value& out);

}  // namespace fm
