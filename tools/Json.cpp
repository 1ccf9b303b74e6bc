/*
 * Writes JSON by appending to one string, with no tree behind it. Every value goes through Key,
 * which puts the comma and the name before it. Nothing checks the nesting, so the caller must pair
 * each Begin with its End and name the members of objects.
 */
#include "tools/Json.h"

#include <cstdio>

namespace qv::tool {

namespace {

void AppendQuoted(std::string& text, std::string_view value) {
    text += '"';
    for (const char c : value) {
        switch (c) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    text += escaped;
                } else {
                    text += c;
                }
        }
    }
    text += '"';
}

}  // namespace

void JsonWriter::Key(std::string_view key) {
    if (needsComma) {
        text += ',';
    }
    // An empty key means an array element, which has no name.
    if (!key.empty()) {
        AppendQuoted(text, key);
        text += ':';
    }
    needsComma = true;
}

JsonWriter& JsonWriter::BeginObject(std::string_view key) {
    Key(key);
    text += '{';
    needsComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    text += '}';
    // No stack is needed: whatever was just closed is itself a value of the enclosing object or
    // array, so the next one there needs a comma.
    needsComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key) {
    Key(key);
    text += '[';
    needsComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    text += ']';
    needsComma = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view key, std::string_view value) {
    Key(key);
    AppendQuoted(text, value);
    return *this;
}

JsonWriter& JsonWriter::Number(std::string_view key, int64_t value) {
    Key(key);
    text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Bool(std::string_view key, bool value) {
    Key(key);
    text += value ? "true" : "false";
    return *this;
}

}  // namespace qv::tool
