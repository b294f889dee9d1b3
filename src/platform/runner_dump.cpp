// The JSON dump of the loaded objects and the quoting of script strings.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "platform/fields.h"
#include "platform/runner.h"

namespace fm {

namespace {

void jsonString(std::string& out, std::string_view s) {
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;  // UTF-8 passes through
        }
    }
  }
  out += '"';
}

void jsonFloat(std::string& out, float f) {
  if (!std::isfinite(f)) {
    out += "null";  // JSON has no infinities
    return;
  }
  // Minus zero compares equal to zero, so it is also written as 0 rather than -0.
  if (f == 0.0f) {
    out += '0';
    return;
  }
  char buf[32];
  // Seven significant digits keep the dump readable: 0.1f gives 0.1, not the longer digits of its
  // exact value. Neighbouring floats can therefore print alike.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
  out += buf;
}

void jsonFloats(std::string& out, std::initializer_list<float> fs) {
  out += '[';
  bool first = true;
  for (float f : fs) {
    if (!first) out += ", ";
    first = false;
    jsonFloat(out, f);
  }
  out += ']';
}

void jsonValue(std::string& out, const Value& v) {
  struct Visitor {
    std::string& out;
    void operator()(std::monostate) const { out += "null"; }
    void operator()(bool b) const { out += b ? "true" : "false"; }
    void operator()(int i) const { out += std::to_string(i); }
    void operator()(float f) const { jsonFloat(out, f); }
    void operator()(const std::string& s) const { jsonString(out, s); }
    void operator()(Vec2 p) const { jsonFloats(out, {p.x, p.y}); }
    void operator()(Vec3 p) const { jsonFloats(out, {p.x, p.y, p.z}); }
    void operator()(Color c) const { jsonFloats(out, {c.r, c.g, c.b, c.a}); }
    void operator()(ObjectLink l) const {
      // A link stores an id, not a pointer, so the object is looked up at dump time. Id 0 and ids
      // that no longer resolve both become null. Only the id and name are written, so objects that
      // link to each other cannot make the dump recurse.
      GameObject* o = l.id ? detail::lookupObject(l.id) : nullptr;
      if (!o) {
        out += "null";
        return;
      }
      out += "{\"id\": " + std::to_string(o->id()) + ", \"name\": ";
      jsonString(out, o->name());
      out += '}';
    }
    void operator()(const ValueList& l) const {
      out += '[';
      for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) out += ", ";
        jsonValue(out, l[i]);
      }
      out += ']';
    }
  };
  std::visit(Visitor{out}, v.v);
}

void jsonFields(std::string& out, const Fields& f) {
  out += '{';
  bool first = true;
  for (const auto& e : f.entries()) {
    if (!first) out += ", ";
    first = false;
    jsonString(out, e.name);
    out += ": ";
    // An entry without a getter still gets its key, with a default Value in place of the reading.
    jsonValue(out, e.get ? e.get() : Value());
  }
  out += '}';
}

void jsonObject(std::string& out, GameObject& o) {
  out += "{\"name\": ";
  jsonString(out, o.name());
  out += ", \"path\": ";
  jsonString(out, o.path());
  out += ", \"id\": " + std::to_string(o.id());
  out += ", \"active\": ";
  out += o.activeInHierarchy() ? "true" : "false";
  out += ", \"layer\": " + std::to_string(o.layer());
  out += ", \"tag\": ";
  jsonString(out, o.tag());
  Vec3 p = o.position();
  out += ", \"position\": ";
  jsonFloats(out, {p.x, p.y, p.z});
  out += ", \"rotation\": ";
  jsonFloat(out, o.rotation());
  Vec3 s = o.localScale();
  out += ", \"scale\": ";
  jsonFloats(out, {s.x, s.y, s.z});
  // The body's fields are put directly on the object as a shortcut. The loop over the components
  // below does not skip it, so its fields are written there too.
  if (Component* body = o.componentByType("body")) {
    Fields f;
    body->describe(f);
    out += ", \"body\": ";
    jsonFields(out, f);
  }
  out += ", \"components\": {";
  // Two components of one type on an object: the second is "type#2".
  std::map<std::string, int> seen;
  bool first = true;
  for (const auto& c : o.components()) {
    // The runner dumps between frames, after the end-of-frame work, so
    // no component is waiting for its destruction here.
    std::string key = c->typeName();
    // JSON keys must differ within one object. With three components of type "x", n runs 1, 2, 3
    // and the keys are x, x#2 and x#3.
    int n = ++seen[key];
    if (n > 1) {
      key += '#';
      key += std::to_string(n);
    }
    if (!first) out += ", ";
    first = false;
    jsonString(out, key);
    out += ": ";
    Fields f;
    c->describe(f);
    jsonFields(out, f);
  }
  out += "}}";
}

}  // namespace

std::string dumpWorldJson(World& world) {
  std::string out = "{\"scene\": ";
  jsonString(out, world.sceneName());
  out += ", \"objects\": [";
  bool first = true;
  for (GameObject* o : world.allObjects()) {
    if (o->pendingDestroy()) continue;
    // The separator goes in front of each object, so skipping one that is pending destruction
    // leaves no stray comma.
    out += first ? "\n  " : ",\n  ";
    first = false;
    jsonObject(out, *o);
  }
  // If nothing was written, first is still true and the list closes on the same line as [].
  out += first ? "]}" : "\n]}";
  return out;
}

// Writes s in the form that readQuoted in the script parser turns back into the same text. The
// newline has to be escaped because parseScript cuts the script into lines before it looks at
// quotes.
std::string quoteScriptString(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace fm
