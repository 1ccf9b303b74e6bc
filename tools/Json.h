#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::tool {

// Builds one JSON value as text: objects and arrays are opened and closed in order, and
// the commas between members come by themselves.
class JsonWriter {
  public:
    JsonWriter& BeginObject(std::string_view key = {});
    JsonWriter& EndObject();
    JsonWriter& BeginArray(std::string_view key = {});
    JsonWriter& EndArray();
    JsonWriter& String(std::string_view key, std::string_view value);
    JsonWriter& Number(std::string_view key, int64_t value);
    JsonWriter& Bool(std::string_view key, bool value);

    const std::string& Text() const { return text; }

  private:
    void Key(std::string_view key);

    std::string text;
    bool needsComma = false;
};

}  // namespace qv::tool
