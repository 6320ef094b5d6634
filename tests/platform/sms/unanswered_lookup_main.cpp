// A program whose host-name lookups never end, as with a name server that does not answer:
// it opens the SMS service with the settings of its environment and says how that ended.
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/sms.h"

// Takes the place of the C library's for this program (the executable's own symbol wins).
// A lookup of the one name that would need a name server never returns; every other goes on
// to the real one.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
    bool numericOnly = hints && (hints->ai_flags & AI_NUMERICHOST);
    if (node && std::strcmp(node, "unanswered.example") == 0 && !numericOnly) {
        for (;;) {
            ::pause();
        }
    }
    using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
    static Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, result);
}

int main() {
    SMS_HANDLE handle = nullptr;
    HRESULT result = SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr);
    std::fflush(stderr);
    std::printf("SmsOpen %s\n", FAILED(result) ? "failed" : "succeeded");
    if (SUCCEEDED(result)) {
        SmsClose(handle);
    }
    return 0;
}
