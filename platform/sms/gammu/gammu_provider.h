// The gammu provider: each message goes to the gammu SMS daemon (gammu-smsd) through its own
// injector, `gammu-smsd-inject -c CONFIG TEXT NUMBER [-unicode] -len LENGTH -text MESSAGE`,
// so every storage backend the daemon is set up with works, and the daemon makes the parts of
// a longer text itself. Settings under [sms]: gammu_config (the
// daemon's configuration, default /etc/gammu-smsdrc; VANTRELO_SMS_GAMMU_CONFIG) and timeout.
// The daemon's files backend gives no delivery receipts back.
#pragma once

#include "sms/sms_message.h"
#include "sms/wakeup.h"

namespace platform::sms {

void sendToGammu(const Job& job, Wakeup& wakeup, SendOutcome& outcome);

}  // namespace platform::sms
