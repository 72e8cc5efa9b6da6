/*
 * Reads JSON text together with the place of its values, and carries field values to and from
 * JSON: numbers, colours, enums, object references and operation bindings. Parsing runs in two
 * passes, first the library's events, which build the document and note offsets, then a scan of
 * the raw text for what the library lets through; the result is handed out after both succeed. The
 * helpers that load a value report problems through the load context and tell the caller by a
 * flag, while those that save one write forms that the loaders accept, with null for what has no
 * JSON form. Name suggestions and shortened quotes serve the messages.
 */
#include "platform/core/Fields.h"

#include <cfloat>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"

namespace eng {

namespace {
// Line and column (from 1) of a byte offset.
std::string lineColumn(const std::string& text, std::size_t offset) {
    // Columns count bytes, not letters. In a text that starts with a brace, a newline and two
    // spaces, offset 4 is 2:3: the newline at offset 1 resets the column and the two spaces move
    // it to 3. An offset past the end gives the end of the text.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return fmt::format("{}:{}", line, col);
}

// Walks JSON text that the parser accepted (or stopped on a number overflow in) and reports
// what the parser lets through: a key given twice in one object, a number beyond a double.
// Keys are compared as they stand in the text unless they hold an escape.
bool scanJson(const std::string& text, std::string& error) {
    // One open bracket. In an object expectKey is set by the opening brace and by a comma and
    // cleared by a colon, which is how the scan tells a key from a string value.
    struct Level {
        bool object;
        bool expectKey;
        std::size_t firstKey;  // this object's keys start here in `keys`
    };
    std::vector<Level> stack;
    std::vector<std::string_view> keys;  // the open objects' keys, innermost last
    // `keys` holds views into these strings. A deque leaves its elements in place when it grows at
    // the end; a vector would move them and leave the views dangling.
    std::deque<std::string> decoded;     // keys with escapes, decoded
    const std::string_view all(text);
    std::size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '{') {
            stack.push_back(Level{true, true, keys.size()});
            ++i;
        } else if (ch == '[') {
            stack.push_back(Level{false, false, keys.size()});
            ++i;
        } else if (ch == '}' || ch == ']') {
            if (!stack.empty()) {
                // Drops the closed object's keys and keeps those of the objects around it. In
                // {"a": {"a": 1}} the inner search starts at index 1 of `keys`, so the outer "a"
                // is no duplicate.
                keys.resize(stack.back().firstKey);
                stack.pop_back();
            }
            ++i;
        } else if (ch == ',') {
            if (!stack.empty() && stack.back().object) stack.back().expectKey = true;
            ++i;
        } else if (ch == ':') {
            if (!stack.empty()) stack.back().expectKey = false;
            ++i;
        } else if (ch == '"') {
            std::size_t start = i++;
            bool escaped = false;
            while (i < text.size() && text[i] != '"') {
                escaped = escaped || text[i] == '\\';
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                i += text[i] == '\\' ? 2 : 1;
            }
            ++i;
            if (!stack.empty() && stack.back().object && stack.back().expectKey) {
                // i stands just past the closing quote: for "ab" starting at offset 5 it is 9, and
                // 9 - 5 - 2 gives the length 2.
                std::string_view key = all.substr(start + 1, std::min(i, text.size()) - start - 2);
                if (escaped) {
                    // Decoding makes a key written with an escape equal to the same key written
                    // plainly. The opening and closing quotes are part of what is parsed here,
                    // since the fragment must be a JSON string.
                    try {
                        decoded.push_back(Json::parse(text.substr(start, i - start)).get<std::string>());
                    } catch (const std::exception&) {
                        decoded.emplace_back(key);
                    }
                    key = decoded.back();
                }
                auto first = keys.begin() + static_cast<std::ptrdiff_t>(stack.back().firstKey);
                if (std::find(first, keys.end(), key) != keys.end()) {
                    error = fmt::format("{}: key \"{}\" given twice in one object", lineColumn(text, start), key);
                    return false;
                }
                keys.push_back(key);
            }
        } else if (ch == '-' || (ch >= '0' && ch <= '9')) {
            std::size_t start = i;
            bool exponent = false;
            // Takes the whole run of number characters without checking its form, which is the
            // parser's work.
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-' ||
                                       text[i] == '+' || text[i] == '.' || text[i] == 'e' || text[i] == 'E')) {
                exponent = exponent || text[i] == 'e' || text[i] == 'E';
                ++i;
            }
            // Without an exponent only a number of more than 308 digits goes beyond a double.
            if (!exponent && i - start < 300) continue;
            std::string token = text.substr(start, i - start);
            // 1e400 becomes infinity here and is refused; 1e-400 becomes zero or nearly so and
            // passes.
            if (!std::isfinite(std::strtod(token.c_str(), nullptr))) {
                error = fmt::format("{}: number {} is too large", lineColumn(text, start), token);
                return false;
            }
        } else {
            ++i;
        }
    }
    return true;
}

// Builds the document from the parser's events and notes where each value starts. The
// parser tells no positions but through its input: the iterator below moves a cursor that the
// events read. When an event comes, the parser has read its token and, after a number, one
// character more.
class PositionedParse {
public:
    // A single-pass iterator that writes its new address through `seen` at each step. The parser
    // works on copies of it, so the position has to live outside the iterator, in the cursor_ of
    // the PositionedParse.
    struct Cursor {
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;
        const char* p;
        const char** seen;
        const char& operator*() const { return *p; }
        Cursor& operator++() {
            *seen = ++p;
            return *this;
        }
        Cursor operator++(int) {
            Cursor c = *this;
            ++*this;
            return c;
        }
        bool operator==(const Cursor& o) const { return p == o.p; }
        bool operator!=(const Cursor& o) const { return p != o.p; }
    };

    // Holds references to the text and the root, so both must outlive this object. Without `keep`
    // no nodes are noted and fill() has nothing to match.
    PositionedParse(const std::string& text, Json& root, bool keep) : text_(text), root_(root), keep_(keep) {
        cursor_ = text.data();
    }

    bool run(std::string& error) {
        Cursor first{text_.data(), &cursor_}, last{text_.data() + text_.size(), &cursor_};
        bool ok = Json::sax_parse(first, last, this);
        if (!ok && error_.empty()) error_ = "1:1: not valid JSON";
        error = error_;
        return ok && error_.empty();
    }

    // The positions, matched to the values now that none of them moves any more.
    void fill(const Json& doc, JsonPositions& out) const {
        // Call this after a successful run, with the document at its final address, because the
        // entries are keyed by the address of a value. Line starts are 0 and the offset after each
        // newline.
        out.lineStarts.clear();
        out.lineStarts.push_back(0);
        for (std::size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n') out.lineStarts.push_back(static_cast<std::uint32_t>(i + 1));
        out.entries.clear();
        if (!nodes_.empty()) match(doc, 0, out);
    }

    // SAX events.
    bool null() { return value(Json(nullptr), literalStart(4)); }
    // The cursor stands right after the literal, so its start is the offset less its length, 4 for
    // true and 5 for false.
    bool boolean(bool v) { return value(Json(v), literalStart(v ? 4 : 5)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v), numberStart()); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v), numberStart()); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(Json(v), numberStart()); }
    bool string(std::string& v) { return value(Json(std::move(v)), stringStart()); }
    bool binary(Json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    // Kept until the value comes, when note() and place() both read it. A nested object may
    // overwrite it freely, since that object was itself placed under its key when it opened.
    bool key(std::string& k) {
        key_ = k;
        keyAt_ = stringStart();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // The library reports a number beyond a double this way. Scanning the text finds its line
        // and column; if the scan meets a repeated key first, that message stands instead. The
        // general text is left for when the scan finds nothing.
        if (dynamic_cast<const Json::out_of_range*>(&e)) {
            if (!scanJson(text_, error_)) return false;
            error_ = "1:1: not valid JSON: a number is out of range";
            return false;
        }
        std::string what = e.what();
        // The library's text repeats the position as "at line L, column C"; keep what follows.
        auto pos = what.find(": ", what.find("parse error"));
        std::string why = pos == std::string::npos ? what : what.substr(pos + 2);
        std::size_t byte = 0;
        if (auto* pe = dynamic_cast<const Json::parse_error*>(&e)) byte = pe->byte;
        // The library counts bytes from 1 and uses 0 for no position, so byte 5 is offset 4 while
        // 0 stays at the start of the text.
        error_ = fmt::format("{}: not valid JSON: {}", lineColumn(text_, byte == 0 ? 0 : byte - 1), why);
        return false;
    }

private:
    // Where one value stood in the text. `key` equals `value` for the root and for array elements,
    // which have no key.
    struct Node {
        std::uint32_t key, value;
        std::string name;          // the member's key in its object
        std::vector<std::size_t> kids;  // indexes into nodes_, in the order of the text
    };

    std::size_t offset() const { return static_cast<std::size_t>(cursor_ - text_.data()); }
    std::size_t literalStart(std::size_t length) const { return offset() >= length ? offset() - length : 0; }
    // In "[12," the event comes with the cursor at 4, past the comma. The first step back passes
    // the comma and the loop passes both digits, giving 1. When the text ends with the number
    // there is no extra character, and the first step is skipped.
    std::size_t numberStart() const {
        auto isNumberChar = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
        std::size_t end = offset();
        if (end > 0 && !isNumberChar(text_[end - 1])) --end;  // the character read past the number
        while (end > 0 && isNumberChar(text_[end - 1])) --end;
        return end;
    }
    std::size_t stringStart() const {
        // From the closing quote back to the opening one: a quote inside the string has an odd
        // number of backslashes before it.
        std::size_t i = offset();
        if (i == 0) return 0;
        // Steps onto the closing quote first, so that the search below does not take it for the
        // opening one.
        --i;
        while (i > 0) {
            --i;
            if (text_[i] != '"') continue;
            std::size_t slashes = 0;
            while (i >= slashes + 1 && text_[i - slashes - 1] == '\\') ++slashes;
            if (slashes % 2 == 0) return i;
        }
        return 0;
    }

    // Must run before place() and before the value is pushed on stack_: the top of the stack is
    // still the parent then, and shows whether key_ belongs to this value. The index returned is
    // what open() pushes for its children.
    std::size_t note(std::size_t at) {
        if (!keep_) return 0;
        bool member = !stack_.empty() && stack_.back()->is_object();
        Node n{static_cast<std::uint32_t>(member ? keyAt_ : at), static_cast<std::uint32_t>(at), member ? key_ : std::string(), {}};
        nodes_.push_back(std::move(n));
        std::size_t index = nodes_.size() - 1;
        if (!nodeStack_.empty()) nodes_[nodeStack_.back()].kids.push_back(index);
        return index;
    }
    // Puts the value into the innermost open container, or makes it the root when none is open,
    // and returns its new address. A repeated key overwrites the earlier value here; parseJsonText
    // refuses such a text afterwards.
    Json* place(Json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        Json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool value(Json&& v, std::size_t at) {
        note(at);
        place(std::move(v));
        return true;
    }
    // The bracket is the character just read, so it is one before the cursor. The address from
    // place() goes on the stack, so what follows is added to the document's own container and not
    // to a copy.
    bool open(Json&& v) {
        std::size_t at = offset() > 0 ? offset() - 1 : 0;
        std::size_t index = note(at);
        stack_.push_back(place(std::move(v)));
        if (keep_) nodeStack_.push_back(index);
        return true;
    }
    bool close() {
        stack_.pop_back();
        if (keep_) nodeStack_.pop_back();
        return true;
    }

    // Walks the value and its parse nodes side by side, with a stack of its own rather than
    // recursion, so that a value nested thousands deep cannot overflow the thread's stack.
    void match(const Json& root, std::size_t rootIndex, JsonPositions& out) const {
        std::vector<std::pair<const Json*, std::size_t>> todo{{&root, rootIndex}};
        while (!todo.empty()) {
            auto [v, index] = todo.back();
            todo.pop_back();
            const Node& n = nodes_[index];
            out.entries[v] = JsonPositions::Entry{n.key, n.value};
            if (v->is_array()) {
                // Array elements and their nodes are both in the order of the text, so the index
                // pairs them.
                for (std::size_t i = 0; i < v->size() && i < n.kids.size(); ++i) todo.emplace_back(&(*v)[i], n.kids[i]);
            } else if (v->is_object()) {
                // A key given twice leaves one value; the last one given is the one kept, so its
                // positions are written last: the keys go on the stack last first.
                for (auto k = n.kids.rbegin(); k != n.kids.rend(); ++k) {
                    // An object orders its members by key and not by the text, so they are paired
                    // by name.
                    auto it = v->find(nodes_[*k].name);
                    if (it != v->end()) todo.emplace_back(&*it, *k);
                }
            }
        }
    }

    const std::string& text_;
    Json& root_;
    bool keep_;
    // One past the last character the parser has read; the copies of Cursor write it.
    const char* cursor_;
    std::string error_;
    // The open containers, outermost first. Growing an array moves its earlier elements, but these
    // pointers hold, because a container gets no new element while one of its children is still
    // open.
    std::vector<Json*> stack_;
    std::string key_;
    std::size_t keyAt_ = 0;
    std::vector<Node> nodes_;
    // The nodes of the open containers, in step with stack_ while positions are kept.
    std::vector<std::size_t> nodeStack_;
};

}  // namespace

// `out` and `positions` stay as they were on failure, since the work is done in `doc`. The
// messages begin with LINE:COLUMN, for the caller to put a file name before.
bool parseJsonText(const std::string& text, Json& out, std::string& error, JsonPositions* positions) {
    Json doc;
    PositionedParse parse(text, doc, positions != nullptr);
    try {
        if (!parse.run(error)) return false;
    } catch (const std::exception& e) {
        error = fmt::format("1:1: not valid JSON: {}", e.what());
        return false;
    }
    // Comes second because the scan checks no grammar: it takes the brackets, quotes and commas to
    // be where the parser has accepted them.
    if (!scanJson(text, error)) return false;
    out = std::move(doc);
    // The document moved: its root has a new address, its members keep theirs.
    if (positions) parse.fill(out, *positions);
    return true;
}

// The number of line starts at or before the offset is the line. With starts 0, 5 and 9, offset 7
// has two of them before it, so it is 2:3, the column being 7 - 5 + 1.
std::string JsonPositions::at(std::size_t offset) const {
    if (lineStarts.empty()) return "";
    auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<std::uint32_t>(offset));
    std::size_t line = static_cast<std::size_t>(it - lineStarts.begin());
    return fmt::format("{}:{}", line, offset - lineStarts[line - 1] + 1);
}

// Looks the value up by its address, so a copy of a value is not found and gives an empty string,
// as does a value from another document.
std::string JsonPositions::of(const Json& v) const {
    auto it = entries.find(&v);
    return it == entries.end() ? std::string() : at(it->second.value);
}

// For the root or an array element this is the same place as of(), as neither has a key.
std::string JsonPositions::keyOf(const Json& v) const {
    auto it = entries.find(&v);
    return it == entries.end() ? std::string() : at(it->second.key);
}

namespace {
// Edits from one name to another, letter case aside: a letter put in, left out, changed, or two
// neighbours swapped.
std::size_t editDistance(std::string_view a, std::string_view b) {
    auto low = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // d[i][j] is the number of edits from the first i letters of `a` to the first j of `b`; the
    // answer is in the last cell. The borders stand for taking out all i letters or putting in all
    // j.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two crossed neighbours count as one edit rather than two changes, so "naem" is 1
            // away from "name".
            if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}
}  // namespace

std::string nearestName(std::string_view name, const std::vector<std::string>& known) {
    // Near enough: a slip of one letter in a short name, up to a third of the letters in a long one.
    std::size_t limit = std::max<std::size_t>(1, std::min<std::size_t>(3, name.size() / 3));
    std::string best;
    // Starting one above the limit lets a single comparison reject what is too far. The limit is 1
    // for a name of 4 letters, 2 for 6 and 3 from 9 on. Of equally near names the first in the
    // list is kept.
    std::size_t bestDistance = limit + 1;
    for (auto& k : known) {
        // An identical name would be no help. One that differs in letter case alone has distance 0
        // and is suggested.
        if (k == name) continue;
        std::size_t d = editDistance(name, k);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

std::string didYouMean(std::string_view name, const std::vector<std::string>& known) {
    std::string n = nearestName(name, known);
    return n.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", n);
}

namespace {
// The value as compact JSON, written only as far as `max` characters and eight levels deep, so
// that quoting a value nested thousands deep (which the loader refuses) neither recurses that
// deep nor writes it all.
void quoteInto(const Json& v, std::string& out, std::size_t max, int depth) {
    // The length is tested between values, so `out` may end up longer than `max`; quoteValue does
    // the exact cut.
    if (out.size() > max) return;
    if (!v.is_array() && !v.is_object()) {
        out += v.dump();
        return;
    }
    if (depth >= 8) {
        out += v.is_array() ? "[...]" : "{...}";
        return;
    }
    out += v.is_array() ? '[' : '{';
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() <= max; ++it) {
        if (!first) out += ',';
        first = false;
        // Going through a JSON string gives the key its quotes and escapes.
        if (v.is_object()) out += Json(it.key()).dump() + ":";
        quoteInto(*it, out, max, depth + 1);
    }
    // Written even when the loop stopped early. The text is then longer than `max`, so its end is
    // cut away and shows as dots.
    out += v.is_array() ? ']' : '}';
}
}  // namespace

std::string quoteValue(const Json& v, std::size_t max) {
    std::string text;
    quoteInto(v, text, max, 0);
    // The dots count towards the limit: with `max` 60 a longer text keeps 57 characters and gets
    // three dots. A limit of 3 or less leaves the dots alone.
    if (text.size() > max) text = text.substr(0, max > 3 ? max - 3 : 0) + "...";
    return text;
}

Json FieldSaveContext::object(const GameObject* object) { return object ? Json(object->path()) : Json(nullptr); }

// Writes just the path of the component's object, so two components on one object give the same
// JSON.
Json FieldSaveContext::component(const Component* component) {
    return component ? object(&component->gameObject()) : Json(nullptr);
}

}  // namespace eng

namespace eng::detail {

Json floatJson(float v) {
    if (!std::isfinite(v)) return nullptr;  // JSON has no infinities or NaN
    // fmt writes the shortest text that reads back as the same float.
    std::string text = fmt::format("{}", v);
    // Widening the float 0.1 directly would give 0.10000000149011612; by way of its shortest text
    // it becomes the double 0.1 and is written as such.
    return Json(std::strtod(text.c_str(), nullptr));
}

Json floatsJson(const float* v, int n) {
    Json j = Json::array();
    for (int i = 0; i < n; ++i) j.push_back(floatJson(v[i]));
    return j;
}

Json numbersSchema(std::size_t min, std::size_t max) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", min}, {"maxItems", max}};
}

// Accepts a member by its name or by its number, the two forms enumJson writes. With no enum
// information the schema is empty, which accepts any value.
Json enumSchema(const EnumInfo* info) {
    if (!info) return Json::object();
    Json names = Json::array(), numbers = Json::array();
    for (auto& [n, v] : info->members) {
        names.push_back(n);
        numbers.push_back(v);
    }
    return {{"anyOf", Json::array({Json{{"enum", names}}, Json{{"enum", numbers}}})}};
}

// The first member with this value gives the name. A value with no member is written as its
// number, so it is not lost.
Json enumJson(const EnumInfo* info, int value) {
    if (info)
        for (auto& [name, v] : info->members)
            if (v == value) return name;
    return value;
}

// An unset binding becomes null, which loadBinding reads back as an empty one. Boolean arguments
// are held as int, so they are written as 1 or 0, which the loader takes for a bool parameter.
Json saveBinding(const OpBinding& b, FieldSaveContext& ctx) {
    if (!b.op) return nullptr;
    Json args = Json::array();
    for (auto& a : b.args) {
        if (auto* i = std::get_if<int>(&a)) args.push_back(*i);
        else if (auto* f = std::get_if<float>(&a)) args.push_back(floatJson(*f));
        else args.push_back(std::get<std::string>(a));
    }
    // SetActive is told by the address of its one OpInfo. It acts on the object itself, so
    // `object` is read here, while other operations go through `target`.
    if (b.op == &OpBinding::setActiveOp())
        return Json{{"object", ctx.object(b.object.get())}, {"component", "GameObject"}, {"op", b.op->name}, {"args", args}};
    Component* target = b.target.get();
    return Json{{"object", ctx.object(target ? &target->gameObject() : nullptr)}, {"component", b.op->className}, {"op", b.op->name}, {"args", args}};
}

bool loadNumber(const Json& v, double& out, FieldLoadContext& ctx, const char* type) {
    if (!v.is_number()) {
        ctx.error(fmt::format("expected {}", type));
        return false;
    }
    out = v.get<double>();
    if (!std::isfinite(out)) {
        ctx.error("expected a finite number");
        return false;
    }
    return true;
}

// Elements are stored as they are checked: [1, 2, "x"] fails with the first two already written. A
// caller that must keep its old value on failure passes a buffer of its own, as loadColor does.
bool loadFloats(const Json& v, float* out, int n, FieldLoadContext& ctx, const char* form) {
    std::string expected = form ? std::string(form) : fmt::format("a list of {} numbers", n);
    if (!v.is_array() || static_cast<int>(v.size()) != n) {
        ctx.error("expected " + expected);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        // Finite once stored as a float, too (1e39 is a finite double and an infinite float).
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || std::abs(v[i].get<double>()) > FLT_MAX) {
            ctx.error("expected " + expected);
            return false;
        }
        out[i] = static_cast<float>(v[i].get<double>());
    }
    return true;
}

bool loadColor(const Json& v, Color& out, FieldLoadContext& ctx) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 1, which is what the form without it leaves in place.
            float comp[4] = {1, 1, 1, 1};
            bool ok = true;
            // i moves two digits at a time and i / 2 is the component. "#ff8000" gives 255, 128
            // and 0, so 1, about 0.502 and 0.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
                if (hi < 0 || lo < 0) ok = false;
                else comp[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = Color{comp[0], comp[1], comp[2], comp[3]};
                return true;
            }
        }
        ctx.error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        return false;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        if (!loadFloats(v, f, static_cast<int>(v.size()), ctx, "[r, g, b] or [r, g, b, a] from 0 to 1")) return false;
        // Checks the alpha of a three-number list too, which is the 1 it was filled with. `out` is
        // written after this, so a refused colour leaves it unchanged.
        for (float x : f)
            if (x < 0 || x > 1) {
                ctx.error("colour components go from 0 to 1");
                return false;
            }
        out = Color{f[0], f[1], f[2], f[3]};
        return true;
    }
    ctx.error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    return false;
}

// A null result has two meanings, and `ok` tells them apart: true for a reference that is null in
// the file, false for one that could not be resolved.
GameObject* loadObjectRef(const Json& v, FieldLoadContext& ctx, bool& ok) {
    ok = true;
    if (v.is_null()) return nullptr;
    if (v.is_string()) {
        GameObject* o = ctx.resolveObject(v.get<std::string>());
        ok = o != nullptr;
        return o;
    }
    if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string()) {
        GameObject* o = ctx.resolveTemplate(v["template"].get<std::string>());
        ok = o != nullptr;
        return o;
    }
    ctx.error("expected an object path (\"/Root/Child\"), {\"template\": \"name\"} or null");
    ok = false;
    return nullptr;
}

// Takes the first component whose class is `cls` or derives from it, so a field of a base class
// accepts a derived component. The order of the object's components decides between several.
Component* componentOn(GameObject* object, const ClassInfo* cls) {
    if (!object || !cls) return nullptr;
    for (auto& c : object->components())
        if (c->classInfo().isA(*cls)) return c.get();
    return nullptr;
}

std::string typeNameOfClass(const ClassInfo* cls) { return cls ? cls->name : std::string("component"); }

// `out` is written once the whole binding has been checked, so a refused one leaves the old
// binding in place.
bool loadBinding(const Json& v, OpBinding& out, FieldLoadContext& ctx) {
    if (v.is_null()) {
        out = OpBinding{};
        return true;
    }
    // Runs before the check for missing keys, so that a misspelt "op" is reported by the name it
    // was given.
    if (v.is_object())
        for (auto& item : v.items())
            if (item.key() != "object" && item.key() != "component" && item.key() != "op" && item.key() != "args") {
                ctx.error(fmt::format("unknown key \"{}\" in a binding", item.key()));
                return false;
            }
    if (!v.is_object() || !v.contains("object") || !v.contains("component") || !v.contains("op") ||
        !v["component"].is_string() || !v["op"].is_string()) {
        ctx.error("expected {\"object\": path, \"component\": class, \"op\": operation}");
        return false;
    }
    bool ok = true;
    GameObject* o = loadObjectRef(v["object"], ctx, ok);
    if (!ok) return false;
    // Null is a valid reference in general, so loadObjectRef lets it pass, but an operation needs
    // something to act on.
    if (!o) {
        ctx.error("a binding needs an object");
        return false;
    }
    std::string cname = v["component"].get<std::string>();
    // Handled before the registry lookup because "GameObject" stands for the object itself and not
    // for one of its components.
    if (cname == "GameObject") {
        const OpInfo& setActive = OpBinding::setActiveOp();
        if (v["op"] != setActive.name) {
            ctx.error(fmt::format("GameObject has no operation {} (only \"SetActive\")", v["op"].dump()));
            return false;
        }
        auto it = v.find("args");
        if (it == v.end() || !it->is_array() || it->size() != 1 ||
            !((*it)[0].is_boolean() || (*it)[0].is_number_integer())) {
            ctx.error("GameObject.SetActive takes one argument, true or false");
            return false;
        }
        const Json& a = (*it)[0];
        // Starting from an empty binding clears a component target left from before. The argument
        // is brought to 1 or 0, so 5 is stored as 1.
        out = OpBinding{};
        out.object.setId(o->id());
        out.op = &setActive;
        out.args = {a.is_boolean() ? (a.get<bool>() ? 1 : 0) : (a.get<int>() != 0 ? 1 : 0)};
        return true;
    }
    const ClassInfo* cls = Registry::instance().find(cname);
    if (!cls) {
        ctx.error(fmt::format("unknown component class \"{}\"", cname));
        return false;
    }
    Component* c = componentOn(o, cls);
    if (!c) {
        ctx.error(fmt::format("object {} has no {}", v["object"].dump(), cname));
        return false;
    }
    std::string opName = v["op"].get<std::string>();
    // Asks the class of the component found, not the class named in the file, so a binding that
    // names a base class can reach an operation of the derived one.
    const OpInfo* op = c->classInfo().findOp(opName);
    if (!op) {
        ctx.error(fmt::format("{} has no operation \"{}\"", cname, opName));
        return false;
    }
    std::vector<OpArg> args;
    if (auto it = v.find("args"); it != v.end()) {
        if (!it->is_array()) {
            ctx.error("\"args\" must be a list");
            return false;
        }
        // Converts by the declared parameter type: a whole number serves for a float, but 1.5 is
        // refused for an int. A bool may be written as true or 1, and both are stored as the int
        // 1.
        for (std::size_t i = 0; i < it->size() && i < op->paramTypes.size(); ++i) {
            const Json& a = (*it)[i];
            const std::string& type = op->paramTypes[i];
            if (type == "string" && a.is_string()) args.emplace_back(a.get<std::string>());
            else if ((type == "int" || type == "bool") && a.is_number_integer()) args.emplace_back(a.get<int>());
            else if (type == "bool" && a.is_boolean()) args.emplace_back(a.get<bool>() ? 1 : 0);
            else if (type == "float" && a.is_number()) args.emplace_back(a.get<float>());
            else {
                ctx.error(fmt::format("{}.{}: argument {} must be of type {}", cname, opName, i + 1, type));
                return false;
            }
        }
    }
    // A binding without "args" arrives here with an empty list, which is right for an operation
    // that takes no parameters.
    if (args.size() != op->paramTypes.size()) {
        ctx.error(fmt::format("{}.{} takes {} argument(s); the binding gives {}", cname, opName, op->paramTypes.size(),
                              args.size()));
        return false;
    }
    out.target.setId(c->id());
    // Clears the object that an earlier SetActive binding may have left, since a component
    // operation is reached through `target`.
    out.object = nullptr;
    out.op = op;
    out.args = std::move(args);
    return true;
}

}  // namespace eng::detail
