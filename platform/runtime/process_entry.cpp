// The process entry of a device program: answers a described program's options, prepares the
// device, binds the program's resources to its instance, turns SIGTERM and SIGINT into a
// close request for the foreground window, and makes WinMain's result the exit code. A write
// past the file-size limit fails (EFBIG) like one on a full disk, rather than killing the
// program in the middle of it.
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "kernel/device_log.h"
#include "kernel/device_root.h"
#include "kernel/utf.h"
#include "platform/module.h"
#include "platform/user.h"
#include "runtime/close_request.h"
#include "runtime/device_runtime.h"
#include "runtime/headless_copy.h"
#include "runtime/program_options.h"

namespace {

// Signals are taken by sigwait on a thread of their own and handed to the UI thread.
void watchSignals(sigset_t signals) {
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0) {
            return;
        }
        platform::requestClose();
    }
}

std::u16string commandLineOf(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return platform::toUtf16(line);
}

}  // namespace

int main(int argc, char** argv) {
    const ProgramDescription* program = ApplicationDescription();
    if (program) {
        if (auto answered = platform::answerProgramOptions(*program, argc, argv)) {
            return *answered;
        }
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGXFSZ, SIG_IGN);

    std::string error;
    platform::DeviceOptions options;
    options.root = platform::defaultDeviceRoot();
    options.display = true;
    std::string root = options.root;
    if (!platform::startDevice(std::move(options), &error)) {
        platform::deviceLog(error);
        return 1;
    }
    if (platform::headlessCopyRuns(program ? program->name : "vantrelo")) {
        platform::stopDevice();
        return 1;
    }
    platform::deviceLog("device " + root + " is up; starting the program");
    std::thread(watchSignals, signals).detach();

    HINSTANCE instance = RegisterModuleResources(ApplicationResources());
    std::u16string commandLine = commandLineOf(argc, argv);
    int result = WinMain(instance, nullptr, commandLine.data(), SW_SHOW);
    platform::stopDevice();
    platform::deviceLog("the program ended with exit code " + std::to_string(result));
    return result;
}
