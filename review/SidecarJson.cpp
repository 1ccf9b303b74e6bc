// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/SidecarJson.h"

namespace qv {
namespace {

// Counts the nesting while the parser reads and stops it at the first level too deep,
// before any value is built.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
  public:
    // Tells a stop at the depth limit from malformed text, since sax_parse returns false for both.
    bool tooDeep = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    bool Enter() {
        // Level 32 still passes; the 33rd opening bracket sets tooDeep, and returning false ends
        // the parse there.
        tooDeep = ++depth > kMaxSidecarDepth;
        return !tooDeep;
    }
    bool Leave() {
        --depth;
        return true;
    }
    size_t depth = 0;
};

}  // namespace

bool ParseSidecar(std::string_view text, nlohmann::json& document, std::string& reason,
                  bool* oldActivity) {
    // The larger limit applies first, because whether the old section is present is known only
    // after parsing.
    if (text.size() > kMaxOldSidecarBytes) {
        reason = "too large for a sidecar";
        return false;
    }
    DepthCheck check;
    // The first pass builds nothing and only proves syntax and depth, so the second pass below can
    // build the document without meeting deep nesting.
    if (!nlohmann::json::sax_parse(text, &check)) {
        reason = check.tooDeep ? "nested too deep" : "not a JSON object";
        return false;
    }
    // The old figures are skipped while parsing, never built: at their largest they would
    // take many times the file's size in memory.
    bool activity = false;
    const nlohmann::json::parser_callback_t skipActivity =
        [&activity](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            // Depth 1 is a key of the outermost object, so an "activity" key nested inside another
            // section is kept. Returning false for a key drops its value too.
            if (depth == 1 && event == nlohmann::json::parse_event_t::key &&
                parsed == kOldActivitySection) {
                activity = true;
                return false;
            }
            return true;
        };
    // With exceptions off, a failed parse gives a discarded value, which is_object() rejects just
    // like valid text that is an array or a number.
    nlohmann::json parsed = nlohmann::json::parse(text, skipActivity, false);
    if (!parsed.is_object()) {
        reason = "not a JSON object";
        return false;
    }
    // A 20 MiB text passes only if the old section was found in it; without that section the 16
    // MiB limit holds.
    if (!activity && text.size() > kMaxSidecarBytes) {
        reason = "too large for a sidecar";
        return false;
    }
    // Both outputs are assigned only after the last check, so a caller's values survive each
    // failure.
    document = std::move(parsed);
    if (oldActivity != nullptr) {
        *oldActivity = activity;
    }
    return true;
}

std::string SidecarText(const nlohmann::json& document) {
    // The replace handler matters: with the default one, dump throws on text that is not UTF-8.
    // Names go through it as well, which quotes and escapes them.
    const auto dump = [](const nlohmann::json& value) {
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    std::string text = "{";
    // The first section follows a bare newline and later ones a comma, so no comma trails:
    // sections a and b give "{", "a": 1, and "b": 2 on lines of their own, then "}". An empty
    // document gives "{\n}\n".
    const char* separator = "\n";
    for (const auto& [name, section] : document.items()) {
        text += separator + dump(name) + ": " + dump(section);
        separator = ",\n";
    }
    return text + "\n}\n";
}

}  // namespace qv
