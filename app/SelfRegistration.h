#pragma once

#include <filesystem>

namespace qv {

// The program's registration with the desktop: its XDG application entry
// applications/quenvista.desktop under the user's data folder, carrying the program's
// application identity.
class SelfRegistration {
  public:
    static constexpr const char* kAppId = "{6B1F3C2E-8D4A-4F71-9E25-3A0C7D5B1E84}";

    SelfRegistration(std::filesystem::path dataHome, std::filesystem::path programPath);

    std::filesystem::path EntryPath() const;
    // 1 when the entry was written.
    int Register() const;
    // 1 when no entry is left (also when there was none).
    int Unregister() const;

  private:
    std::filesystem::path dataHome;
    std::filesystem::path programPath;
};

}  // namespace qv
