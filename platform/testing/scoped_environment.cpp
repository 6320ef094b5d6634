/*
 * Changes the process's environment directly and undoes it on destruction. Both set and unset must
 * call remember before their change, or the new value would be saved as the earlier one.
 */
#include "testing/scoped_environment.h"

#include <stdlib.h>

namespace platform::testing {

ScopedEnvironment::~ScopedEnvironment() {
    for (const Earlier& e : earlier_) {
        if (e.value) {
            ::setenv(e.name.c_str(), e.value->c_str(), 1);
        } else {
            ::unsetenv(e.name.c_str());
        }
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value) {
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name) {
    remember(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::remember(const std::string& name) {
    // Only the first value counts: if a variable goes from "1" to "2" to "3", "1" is kept and
    // restored.
    for (const Earlier& e : earlier_) {
        if (e.name == name) {
            return;
        }
    }
    const char* value = ::getenv(name.c_str());
    earlier_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
}

}  // namespace platform::testing
