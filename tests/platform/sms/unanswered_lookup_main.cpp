// A program whose host-name lookups never end, as with a name server that does not answer:
// it sends one message with the settings of its environment and says how that ended.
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
    if (FAILED(SmsOpen(SMS_MSGTYPE_TEXT, SMS_MODE_SEND, &handle, nullptr))) {
        std::printf("SmsOpen failed\n");
        return 1;
    }
    SMS_ADDRESS destination{SMSAT_NETWORKSPECIFIC, {u'0', u'1', u'5', u'1'}};
    const char16_t text[] = u"hi";
    HRESULT result =
        SmsSendMessage(handle, nullptr, &destination, nullptr, reinterpret_cast<const BYTE*>(text),
                       4, nullptr, 0, SMSDE_OPTIMAL, 0, nullptr);
    std::fflush(stderr);
    std::printf("SmsSendMessage %s\n", FAILED(result) ? "failed" : "succeeded");
    SmsClose(handle);
    return 0;
}
