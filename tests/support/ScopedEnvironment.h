// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace qv::test {

// Sets an environment variable for the life of the object and puts back what was there
// (or its absence), also when a failed assertion leaves the test early, so that the tests
// after it in the same process see the environment they started with.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name); old != nullptr) {
            before = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        if (before) {
            ::setenv(name.c_str(), before->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

  private:
    const std::string name;
    std::optional<std::string> before;
};

}  // namespace qv::test
