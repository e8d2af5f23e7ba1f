#include "engine/core/JsonText.h"

#include <exception>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
// The library's own tree builder with a depth count in front of it. Any fault stops the parse at
// once (a false return) and is remembered with its byte offset.
template <class Json>
class BoundedBuilder {
  public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    BoundedBuilder(Json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool key(string_t& v) { return dom_.key(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        // 406 is the library's "number overflow" (a value beyond double range).
        problem = (e.id == 406 ? "a number out of range at byte " : "not valid JSON at byte ") +
                  std::to_string(position);
        return false;
    }

    std::string problem;

  private:
    bool enter() {
        if (++depth_ <= maxDepth_) return true;
        problem = "nested deeper than " + std::to_string(maxDepth_) + " levels";
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    int maxDepth_;
    int depth_ = 0;
};

template <class Json>
bool parseBounded(std::string_view text, Json& out, std::string* problem, int maxDepth) {
    out = Json();
    std::string why;
    try {
        BoundedBuilder<Json> builder(out, maxDepth);
        if (Json::sax_parse(text, &builder)) return true;
        why = builder.problem.empty() ? "not valid JSON" : builder.problem;
    } catch (const std::exception&) {
        // The builder never throws on bad text; this is the library refusing a size or memory.
        why = "too large to read";
    }
    out = Json();
    if (problem) *problem = why;
    return false;
}
}  // namespace

bool JsonText::Parse(std::string_view text, nlohmann::json& out, std::string* problem, int maxDepth) {
    return parseBounded(text, out, problem, maxDepth);
}

bool JsonText::Parse(std::string_view text, nlohmann::ordered_json& out, std::string* problem, int maxDepth) {
    return parseBounded(text, out, problem, maxDepth);
}

}  // namespace engine
