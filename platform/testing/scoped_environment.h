// Environment variables set for one scope: each gets its earlier value back (or is unset
// again) when the scope ends, however it ends, so a failed assertion leaves no setting to
// the tests after it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

  private:
    void remember(const std::string& name);

    struct Earlier {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Earlier> earlier_;  // the first value seen of each name
};

}  // namespace platform::testing
