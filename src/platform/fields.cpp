/*
 * Keeps lists of named accessors over live variables and converts their values to and from text.
 * An entry's getter and setter reach the original variable through a captured reference, so
 * whatever was registered has to outlive the Fields object that describes it. Writing from text
 * runs in steps: find the entry, give its kinds to parseValue, then hand the resulting Value to
 * the setter. Setters convert nothing and take only the exact type they ask for, which is why the
 * kinds must be right. Errors travel as strings, and an empty string means success.
 */
#include "platform/fields.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "platform/services.h"

namespace fm {

namespace {

// kind has to name the same type as T, because parseValue picks the type inside a Value by kind
// and this setter accepts only T. An int sent to a float field is refused, not converted. The
// element kind has no meaning here and is just filled with Int.
template <class T>
FieldEntry plain(std::string name, FieldKind kind, T& f) {
  return {std::move(name),
          kind,
          FieldKind::Int,
          false,
          [&f] { return Value(f); },
          [&f](const Value& v) -> std::string {
            if (auto* x = std::get_if<T>(&v.v)) {
              f = *x;
              return {};
            }
            return "wrong kind of value";
          }};
}

}  // namespace

void Fields::add(std::string name, bool& f) { entries_.push_back(plain(name, FieldKind::Bool, f)); }
void Fields::add(std::string name, int& f) { entries_.push_back(plain(name, FieldKind::Int, f)); }
void Fields::add(std::string name, float& f) {
  entries_.push_back(plain(name, FieldKind::Float, f));
}
void Fields::add(std::string name, std::string& f) {
  entries_.push_back(plain(name, FieldKind::String, f));
}
void Fields::add(std::string name, Vec2& f) { entries_.push_back(plain(name, FieldKind::Vec2, f)); }
void Fields::add(std::string name, Vec3& f) { entries_.push_back(plain(name, FieldKind::Vec3, f)); }
void Fields::add(std::string name, Color& f) {
  entries_.push_back(plain(name, FieldKind::Color, f));
}

// The getter turns the reference into an object id each time it runs, so a Value never holds a
// pointer. The setter goes back through detail::lookupObject, and an id that finds nothing leaves
// f as it was.
void Fields::add(std::string name, ObjectRef& f) {
  entries_.push_back({std::move(name), FieldKind::Object, FieldKind::Int, false,
                      [&f] {
                        GameObject* o = f.get();
                        return Value(ObjectLink{o ? o->id() : 0});
                      },
                      [&f](const Value& v) -> std::string {
                        auto* l = std::get_if<ObjectLink>(&v.v);
                        if (!l) return "expected an object reference";
                        // Id 0 is a valid value meaning no object. It has to be handled before the
                        // lookup, where a null result counts as an error.
                        if (l->id == 0) {
                          f = nullptr;
                          return {};
                        }
                        GameObject* o = detail::lookupObject(l->id);
                        if (!o) return "no such object";
                        f = ObjectRef(o);
                        return {};
                      }});
}

void Fields::add(std::string name, std::vector<ObjectRef>& f) {
  entries_.push_back({std::move(name), FieldKind::List, FieldKind::Object, false,
                      [&f] {
                        ValueList out;
                        for (auto& r : f) {
                          GameObject* o = r.get();
                          out.push_back(Value(ObjectLink{o ? o->id() : 0}));
                        }
                        return Value(out);
                      },
                      [&f](const Value& v) -> std::string {
                        auto* list = std::get_if<ValueList>(&v.v);
                        if (!list) return "expected a list";
                        // Collect into a separate vector first: if the third of five links is bad,
                        // the early return leaves f with its old elements instead of half of the
                        // new ones.
                        std::vector<ObjectRef> next;
                        for (auto& e : *list) {
                          auto* l = std::get_if<ObjectLink>(&e.v);
                          if (!l) return "expected object references";
                          GameObject* o = l->id ? detail::lookupObject(l->id) : nullptr;
                          // Empty slots are allowed: id 0 skips the lookup and stores a null
                          // reference, while a non-zero id without an object refuses the whole
                          // list.
                          if (l->id && !o) return "no such object";
                          next.push_back(ObjectRef(o));
                        }
                        f = std::move(next);
                        return {};
                      }});
}

namespace {
// The list form of plain. T has to match elem, since parseValue builds each item by elem and the
// setter checks each one against T. f is replaced only once every element has passed; an empty
// list is valid and clears it.
template <class T>
FieldEntry plainList(std::string name, FieldKind elem, std::vector<T>& f) {
  return {std::move(name),
          FieldKind::List,
          elem,
          false,
          [&f] {
            ValueList out;
            for (auto& x : f) out.push_back(Value(x));
            return Value(out);
          },
          [&f](const Value& v) -> std::string {
            auto* list = std::get_if<ValueList>(&v.v);
            if (!list) return "expected a list";
            std::vector<T> next;
            for (auto& e : *list) {
              auto* x = std::get_if<T>(&e.v);
              if (!x) return "wrong kind of list element";
              next.push_back(*x);
            }
            f = std::move(next);
            return {};
          }};
}
}  // namespace

void Fields::add(std::string name, std::vector<int>& f) {
  entries_.push_back(plainList(std::move(name), FieldKind::Int, f));
}
void Fields::add(std::string name, std::vector<float>& f) {
  entries_.push_back(plainList(std::move(name), FieldKind::Float, f));
}

void Fields::add(std::string name, Clip& c) {
  addProperty(
      std::move(name), FieldKind::String, [&c] { return Value(std::string(clipName(c))); },
      [&c](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (!s) return "expected a clip name";
        Clip parsed = clipFromName(*s);
        // A None result counts as an unknown name unless the text is None's own name. That clip
        // can thus still be set on purpose, while a misspelt one is reported and c keeps its
        // value.
        if (parsed == Clip::None && *s != clipName(Clip::None)) return "unknown clip " + *s;
        c = parsed;
        return {};
      });
}

// Without a setter the entry is marked read-only and its set stays an empty std::function, which
// throws when called, so readOnly has to be checked first.
void Fields::addProperty(std::string name, FieldKind kind, std::function<Value()> get,
                         std::function<std::string(const Value&)> set) {
  // The items of a braced list are evaluated left to right, so !set is tested before set is moved
  // from. Keep that order.
  FieldEntry e{std::move(name), kind, FieldKind::Int, !set, std::move(get), std::move(set)};
  entries_.push_back(std::move(e));
}

// Linear search in which the first match wins; names are not checked for duplicates when added, so
// a second entry of the same name is never found here. The pointer goes into entries_ and may
// dangle after the next add.
const FieldEntry* Fields::find(std::string_view name) const {
  for (auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

// A component is identified by the id of the object that carries it. Reading the link back
// therefore needs the component type again, which componentFrom supplies.
ObjectLink Fields::linkOf(const Component* c) { return ObjectLink{c ? c->object().id() : 0}; }

// ------------------------------------------------------- pseudo components

namespace {

// fn runs only when v really holds a bool; an int such as 1 is refused.
std::string setBool(const Value& v, const std::function<void(bool)>& fn) {
  auto* b = std::get_if<bool>(&v.v);
  if (!b) return "expected true or false";
  fn(*b);
  return {};
}

// Every access goes through the object's own methods instead of a reference to its data, so a
// write takes the same path as a call from game code. Properties given no setter, such as
// lossyScale and id, become read-only in addProperty.
void describeTransform(GameObject& o, Fields& f) {
  f.addProperty(
      "position", FieldKind::Vec3, [&o] { return Value(o.position()); },
      [&o](const Value& v) -> std::string {
        if (auto* p = std::get_if<Vec3>(&v.v)) {
          o.setPosition(*p);
          return {};
        }
        return "expected (x, y, z)";
      });
  f.addProperty(
      "localPosition", FieldKind::Vec3, [&o] { return Value(o.localPosition()); },
      [&o](const Value& v) -> std::string {
        if (auto* p = std::get_if<Vec3>(&v.v)) {
          o.setLocalPosition(*p);
          return {};
        }
        return "expected (x, y, z)";
      });
  f.addProperty(
      "rotation", FieldKind::Float, [&o] { return Value(o.rotation()); },
      [&o](const Value& v) -> std::string {
        if (auto* r = std::get_if<float>(&v.v)) {
          o.setRotation(*r);
          return {};
        }
        return "expected a number";
      });
  f.addProperty(
      "localRotation", FieldKind::Float, [&o] { return Value(o.localRotation()); },
      [&o](const Value& v) -> std::string {
        if (auto* r = std::get_if<float>(&v.v)) {
          o.setLocalRotation(*r);
          return {};
        }
        return "expected a number";
      });
  f.addProperty(
      "scale", FieldKind::Vec3, [&o] { return Value(o.localScale()); },
      [&o](const Value& v) -> std::string {
        if (auto* s = std::get_if<Vec3>(&v.v)) {
          o.setLocalScale(*s);
          return {};
        }
        return "expected (x, y, z)";
      });
  f.addProperty("lossyScale", FieldKind::Vec3, [&o] { return Value(o.lossyScale()); });
  // "active" and "self" write through the same setActive call and differ only in what they read.
  f.addProperty(
      "active", FieldKind::Bool, [&o] { return Value(o.activeInHierarchy()); },
      [&o](const Value& v) { return setBool(v, [&o](bool b) { o.setActive(b); }); });
  f.addProperty(
      "self", FieldKind::Bool, [&o] { return Value(o.activeSelf()); },
      [&o](const Value& v) { return setBool(v, [&o](bool b) { o.setActive(b); }); });
  f.addProperty(
      "layer", FieldKind::Int, [&o] { return Value(o.layer()); },
      [&o](const Value& v) -> std::string {
        auto* i = std::get_if<int>(&v.v);
        // The null test has to come first, as the range tests dereference i. Both ends are
        // allowed: 0 and 31 pass, -1 and 32 do not.
        if (!i || *i < 0 || *i > 31) return "expected a layer from 0 to 31";
        o.setLayer(*i);
        return {};
      });
  f.addProperty(
      "tag", FieldKind::String, [&o] { return Value(o.tag()); },
      [&o](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (!s) return "expected a quoted string";
        o.setTag(*s);
        return {};
      });
  f.addProperty(
      "name", FieldKind::String, [&o] { return Value(o.name()); },
      [&o](const Value& v) -> std::string {
        auto* s = std::get_if<std::string>(&v.v);
        if (!s) return "expected a quoted string";
        o.setName(*s);
        return {};
      });
  f.addProperty("id", FieldKind::Int, [&o] { return Value(o.id()); });
}

void describeTime(World& w, Fields& f) {
  Time& t = w.time();
  f.addProperty(
      "scale", FieldKind::Float, [&t] { return Value(t.timeScale); },
      [&t](const Value& v) -> std::string {
        auto* x = std::get_if<float>(&v.v);
        // NaN is not less than 0, so the sign test alone would let it through; isfinite stops it
        // along with infinity. Zero is allowed.
        if (!x || *x < 0.0f || !std::isfinite(*x)) return "expected a time scale of 0 or more";
        t.timeScale = *x;
        return {};
      });
  // Value has no integer type but int and no floating type but float, hence the casts here and for
  // gameTime.
  f.addProperty("step", FieldKind::Int, [&t] { return Value(static_cast<int>(t.stepCount)); });
  f.addProperty("frame", FieldKind::Int, [&t] { return Value(static_cast<int>(t.frameCount)); });
  f.addProperty("fixedStep", FieldKind::Float, [&t] { return Value(t.fixedStep); });
  f.addProperty("gameTime", FieldKind::Float,
                [&t] { return Value(static_cast<float>(t.gameTime)); });
  f.addProperty("scene", FieldKind::String, [&w] { return Value(w.sceneName()); });
  f.addProperty("sceneIndex", FieldKind::Int, [&w] { return Value(w.sceneIndex()); });
}

}  // namespace

// Adds to out without clearing it, and leaves it untouched when the result is false. The two fixed
// names are tested first, so a component type of the same name would not be reached. The entries
// refer to o, its world or its component and must not be used after those are gone.
bool describeByType(GameObject& o, std::string_view type, Fields& out) {
  if (type == "transform") {
    describeTransform(o, out);
    return true;
  }
  if (type == "time") {
    describeTime(o.world(), out);
    return true;
  }
  if (Component* c = o.componentByType(type)) {
    c->describe(out);
    return true;
  }
  return false;
}

// -------------------------------------------------------------- text forms

namespace {

// Special values are spelled out here so that they don't depend on how the C library prints them.
// Both zeros give "0", which keeps dumps of equal values equal.
std::string formatFloat(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  if (f == 0.0f) return "0";  // no "-0"
  char buf[32];
  // Seven significant digits print 0.1f as 0.1, where nine would give 0.100000001.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
  return buf;
}

// The counterpart of unquote: a quote or backslash gets a backslash in front, and a line break
// becomes \n so that the text stays on one line. For example, a"b turns into "a\"b".
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

// The visitor needs an overload for each type in the variant; std::visit won't compile if a newly
// added type has none that fits. Lists call formatValue again for each element, so nested values
// use the same text forms.
std::string formatValue(const Value& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return formatFloat(f); }
    std::string operator()(const std::string& s) const { return quote(s); }
    // Appended piece by piece: GCC 12 warns falsely about "(" + string.
    static std::string tuple(std::initializer_list<float> values) {
      std::string out = "(";
      for (float v : values) {
        // A size above 1 means that something already follows the opening bracket, so a comma is
        // due.
        if (out.size() > 1) out += ", ";
        out += formatFloat(v);
      }
      out += ')';
      return out;
    }
    std::string operator()(Vec2 p) const { return tuple({p.x, p.y}); }
    std::string operator()(Vec3 p) const { return tuple({p.x, p.y, p.z}); }
    std::string operator()(Color c) const { return tuple({c.r, c.g, c.b, c.a}); }
    std::string operator()(ObjectLink l) const {
      // Objects are shown by name, not by id. An id whose object can no longer be found prints as
      // null, just like id 0.
      GameObject* o = l.id ? detail::lookupObject(l.id) : nullptr;
      return o ? quote(o->name()) : "null";
    }
    std::string operator()(const ValueList& l) const {
      std::string out = "[";
      for (size_t i = 0; i < l.size(); ++i) {
        if (i) out += ", ";
        out += formatValue(l[i]);
      }
      return out + "]";
    }
  };
  return std::visit(Visitor{}, v.v);
}

namespace {

// Returns a view into the same characters, so the caller's text has to stay alive. A carriage
// return is dropped only at the end, where a CRLF line leaves one.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Accepts decimal digits with an optional sign and nothing after them: "12x" and "1.5" fail
// because end stops before the terminator. out is written only on success. The copy into t is
// needed because strtol wants a terminated string.
bool parseInt(std::string_view s, int& out) {
  std::string t(trim(s));
  // With empty text strtol would return 0 with end at the terminator, which would pass for a valid
  // zero.
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 10);
  // Where long has 64 bits, 3000000000 parses without an error, so the range of int is tested
  // separately. The lower bound is written as a subtraction because 2147483648 doesn't fit a
  // 32-bit long.
  if (errno || *end || v < -2147483647L - 1 || v > 2147483647L) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseFloat(std::string_view s, float& out) {
  std::string t(trim(s));
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(t.c_str(), &end);
  // strtof itself understands "nan" and "inf", so isfinite is needed to refuse them. A number too
  // large for float, such as 1e50, sets errno.
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Strips the outer quotes and resolves escapes. On failure out may already hold part of the text,
// so callers must not use it then.
bool unquote(std::string_view s, std::string& out) {
  s = trim(s);
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  out.clear();
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '\\' && i + 2 < s.size()) {
      char n = s[++i];
      // After a backslash only n has a special meaning; any other character, such as a quote or a
      // second backslash, stands for itself.
      out += n == 'n' ? '\n' : n;
    } else if (c == '"') {
      return false;  // an unescaped quote inside
    } else {
      out += c;
    }
  }
  return true;
}

// Splits "a, b, (c, d), "e, f"" at top-level commas.
std::vector<std::string_view> splitTop(std::string_view s) {
  // The pieces are views into s and must not outlive it. In "1, (2, 3)" the first comma splits at
  // depth 0 and the second is passed over at depth 1, giving "1" and "(2, 3)".
  std::vector<std::string_view> out;
  int depth = 0;
  bool inQuote = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (inQuote) {
      // Skip the escaped character, or the quote in \" would end the string and a later comma
      // inside it would split.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inQuote = false;
    } else if (c == '"') {
      inQuote = true;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  std::string_view last = trim(s.substr(start));
  // Empty input gives no pieces, so "[]" is an empty list. After a comma the last piece is kept
  // even when empty: "1," gives "1" and "", and the empty piece then fails as a number.
  if (!last.empty() || !out.empty()) out.push_back(last);
  return out;
}

// Takes any count of numbers, none included, and leaves it to the caller to check the count.
bool parseTuple(std::string_view s, std::vector<float>& out) {
  s = trim(s);
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
  out.clear();
  for (auto part : splitTop(s.substr(1, s.size() - 2))) {
    float f;
    if (!parseFloat(part, f)) return false;
    out.push_back(f);
  }
  return true;
}

}  // namespace

// out is assigned only once the whole text has been accepted, so it keeps its old value whenever
// an error is returned. elementKind matters only for lists, and resolve only for objects and lists
// of them.
std::string parseValue(std::string_view text, FieldKind kind, FieldKind elementKind,
                       const std::function<int(std::string_view)>& resolve, Value& out) {
  std::string_view s = trim(text);
  switch (kind) {
    case FieldKind::Bool:
      if (s == "true")
        out = Value(true);
      else if (s == "false")
        out = Value(false);
      else
        return "expected true or false, got '" + std::string(s) + "'";
      return {};
    case FieldKind::Int: {
      int i;
      if (!parseInt(s, i)) return "expected a whole number, got '" + std::string(s) + "'";
      out = Value(i);
      return {};
    }
    case FieldKind::Float: {
      float f;
      if (!parseFloat(s, f)) return "expected a number, got '" + std::string(s) + "'";
      out = Value(f);
      return {};
    }
    case FieldKind::String: {
      std::string str;
      if (!unquote(s, str)) return "expected a quoted string, got '" + std::string(s) + "'";
      out = Value(str);
      return {};
    }
    case FieldKind::Vec2:
    case FieldKind::Vec3:
    case FieldKind::Color: {
      std::vector<float> t;
      if (!parseTuple(s, t)) return "expected a tuple like (1, 2), got '" + std::string(s) + "'";
      if (kind == FieldKind::Vec2) {
        if (t.size() != 2) return "expected (x, y)";
        out = Value(Vec2{t[0], t[1]});
      } else if (kind == FieldKind::Vec3) {
        if (t.size() != 2 && t.size() != 3) return "expected (x, y, z)";
        // Two numbers are enough for a Vec3: (4, 5) becomes (4, 5, 0).
        out = Value(Vec3{t[0], t[1], t.size() == 3 ? t[2] : 0.0f});
      } else {
        if (t.size() != 3 && t.size() != 4) return "expected (r, g, b, a)";
        // Without a fourth number alpha is 1, so (1, 0, 0) equals (1, 0, 0, 1).
        out = Value(Color{t[0], t[1], t[2], t.size() == 4 ? t[3] : 1.0f});
      }
      return {};
    }
    case FieldKind::Object: {
      // Only the bare word clears a reference; "null" in quotes is looked up as an object name.
      if (s == "null") {
        out = Value(ObjectLink{0});
        return {};
      }
      std::string name;
      // Names may be written with or without quotes. The assignment also replaces whatever a
      // failed unquote left in name.
      if (!unquote(s, name)) name = std::string(s);
      // An empty resolve function makes every name unknown instead of throwing.
      int id = resolve ? resolve(name) : 0;
      if (id == 0) return "unknown object " + std::string(s);
      out = Value(ObjectLink{id});
      return {};
    }
    case FieldKind::List: {
      if (s.size() < 2 || s.front() != '[' || s.back() != ']')
        return "expected a list like [a, b], got '" + std::string(s) + "'";
      ValueList list;
      for (auto part : splitTop(s.substr(1, s.size() - 2))) {
        Value e;
        // Each element goes through the full parser with elementKind as its kind. The first bad
        // element ends the parse, and its error is returned for the list as a whole.
        std::string err = parseValue(part, elementKind, FieldKind::Int, resolve, e);
        if (!err.empty()) return err;
        list.push_back(std::move(e));
      }
      out = Value(std::move(list));
      return {};
    }
  }
  // Each FieldKind returns inside the switch, so this is reached only by a value outside the enum.
  return "unsupported field kind";
}

}  // namespace fm
