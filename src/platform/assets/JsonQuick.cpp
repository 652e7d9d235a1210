/*
 * A one-pass recursive parser that builds nlohmann values directly from text and gives up, without
 * a message, on whatever it does not handle. Value picks a method by the first character; Object
 * and Array call back into Value for their contents. They all move one shared cursor, p, and on
 * success leave it just past what they read. A false from any of them ends the whole parse. False
 * does not prove the text is bad JSON: valid input such as non-ASCII text is refused too, so the
 * library has to decide those cases.
 */
#include "platform/assets/JsonQuick.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace tf {

using nlohmann::json;

namespace {

// Below the content files' own bound (Assets::kMaxJsonDepth), so whatever this reader takes the
// bound would have let through.
constexpr int kMaxDepth = 48;

bool Digit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
    Reader(const char* begin, const char* end) : p(begin), end(end) {}

    bool Document(json& out) {
        Space();
        if (!Value(out)) return false;
        Space();
        // Only whitespace may follow the single top-level value, so "1 2" is refused.
        return p == end;
    }

private:
    void Space() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    }

    bool Literal(const char* word, size_t n) {
        // The length is tested first so that memcmp cannot read past the end. What follows the
        // word is left to the caller: in "truex" the x is refused there.
        if (static_cast<size_t>(end - p) < n || std::memcmp(p, word, n) != 0) return false;
        p += n;
        return true;
    }

    bool Value(json& out) {
        if (p >= end) return false;
        switch (*p) {
            case '{': return Object(out);
            case '[': return Array(out);
            case '"': {
                // Makes the value an empty string first, because get_ref throws if the stored kind
                // does not match; String then appends in place, without a copy.
                out = json::string_t();
                return String(out.get_ref<json::string_t&>());
            }
            case 't':
                if (!Literal("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!Literal("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!Literal("null", 4)) return false;
                out = nullptr;
                return true;
            default: return Number(out);
        }
    }

    bool Object(json& out) {
        // Objects and arrays share this count, so 48 nested levels pass and the 49th is refused,
        // which also bounds the recursion. Only success lowers it again; after a failure the
        // reader is not used further.
        if (++depth > kMaxDepth) return false;
        ++p;
        out = json::object();
        auto& object = out.get_ref<json::object_t&>();
        Space();
        if (p < end && *p == '}') {
            ++p;
            --depth;
            return true;
        }
        for (;;) {
            Space();
            // Also reached after a comma, which is why a trailing one, as in {"a":1,}, is refused.
            if (p >= end || *p != '"') return false;
            std::string key;
            if (!String(key)) return false;
            Space();
            if (p >= end || *p != ':') return false;
            ++p;
            Space();
            // A key given twice keeps its last value, as the library's parser does.
            json& slot = object.try_emplace(std::move(key)).first->second;
            // Filling the slot in place is sound because nested values change only their own
            // contents, never this object. For a repeated key, Value assigns over the earlier
            // value.
            if (!Value(slot)) return false;
            Space();
            if (p < end && *p == ',') {
                ++p;
                continue;
            }
            if (p < end && *p == '}') {
                ++p;
                --depth;
                return true;
            }
            return false;
        }
    }

    bool Array(json& out) {
        if (++depth > kMaxDepth) return false;
        ++p;
        out = json::array();
        auto& array = out.get_ref<json::array_t&>();
        Space();
        if (p < end && *p == ']') {
            ++p;
            --depth;
            return true;
        }
        for (;;) {
            Space();
            // The element is added before it is parsed so that it can be built where it will stay.
            // In "[1,]" Value then meets the bracket, Number refuses it, and the array fails.
            array.emplace_back();
            if (!Value(array.back())) return false;
            Space();
            if (p < end && *p == ',') {
                ++p;
                continue;
            }
            if (p < end && *p == ']') {
                ++p;
                --depth;
                return true;
            }
            return false;
        }
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // ASCII only: other bytes, control characters and surrogate escapes are the library's to judge.
    bool String(std::string& out) {
        ++p;
        for (;;) {
            const char* run = p;
            // Plain characters are gathered as one run and appended together; the run ends at a
            // quote, a backslash, a control character, a byte of 0x80 or more, or the end of the
            // text.
            while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20 &&
                   static_cast<unsigned char>(*p) < 0x80)
                ++p;
            out.append(run, p);
            if (p >= end) return false;
            if (*p == '"') {
                ++p;
                return true;
            }
            // Whatever stopped the run and is neither a quote nor a backslash is a byte this
            // reader leaves alone.
            if (*p != '\\') return false;
            if (++p >= end) return false;
            switch (*p++) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (end - p < 4) return false;
                    int code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int h = Hex(p[i]);
                        if (h < 0) return false;
                        code = code * 16 + h;
                    }
                    p += 4;
                    if (code >= 0xD800 && code <= 0xDFFF) return false;
                    if (code < 0x80) {
                        out += static_cast<char>(code);
                    } else if (code < 0x800) {
                        out += static_cast<char>(0xC0 | (code >> 6));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (code >> 12));
                        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (code & 0x3F));
                    }
                    break;
                }
                default: return false;
            }
        }
    }

    // The library's kinds: a whole number without a sign is unsigned, with one signed, anything
    // with a fraction or exponent a double, rounded as strtod rounds (from_chars rounds the same).
    bool Number(json& out) {
        const char* start = p;
        const bool negative = *p == '-';
        if (negative) ++p;
        if (p >= end) return false;
        // A leading zero stands alone: "007" stops after the first 0, and the caller refuses the
        // next digit because it expects a comma, a bracket or the end.
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < end && Digit(*p)) ++p;
        } else {
            return false;
        }
        const char* wholeEnd = p;
        bool fraction = false;
        if (p < end && *p == '.') {
            fraction = true;
            ++p;
            if (p >= end || !Digit(*p)) return false;
            while (p < end && Digit(*p)) ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            // The spelling sets the kind: 5.0 and 5e0 become doubles although their value is
            // whole.
            fraction = true;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p >= end || !Digit(*p)) return false;
            while (p < end && Digit(*p)) ++p;
        }
        if (!fraction) {
            const char* digits = start + (negative ? 1 : 0);
            // Eighteen digits reach at most 999999999999999999, which fits int64, so neither the
            // sum below nor its negation can overflow.
            if (wholeEnd - digits > 18) return false;  // past int64 range is the library's call
            uint64_t n = 0;
            for (const char* d = digits; d < wholeEnd; ++d) n = n * 10 + static_cast<uint64_t>(*d - '0');
            if (negative)
                out = static_cast<json::number_integer_t>(-static_cast<int64_t>(n));
            else
                out = static_cast<json::number_unsigned_t>(n);
            return true;
        }
        double d = 0;
        const auto [ptr, ec] = std::from_chars(start, p, d);
        // A number outside double's range, such as 1e400, gives an error code and is refused, as
        // is a conversion that stops before p.
        if (ec != std::errc() || ptr != p) return false;
        out = d;
        return true;
    }

    const char* p;
    const char* end;
    int depth = 0;
};

}  // namespace

bool ParseJsonQuickly(std::string_view text, json& out) {
    // Parsed into a local value, so on failure out keeps what it held and no half-built document
    // gets out.
    json doc;
    Reader reader(text.data(), text.data() + text.size());
    if (!reader.Document(doc)) return false;
    out = std::move(doc);
    return true;
}

}  // namespace tf
