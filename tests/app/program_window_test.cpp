// The real program in a window under Xvfb: the window carries the program's title and icon,
// and a second start with a window brings that copy forward.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "gdi/icons.h"
#include "platform/user.h"
#include "program_fixture.h"
#include "resources/resource_ids.h"
#include "resources/resource_table.h"
#include "testing/streams_apart.h"

namespace {

using platform::testing::ChildProcess;
using platform::testing::runWithStreamsApart;

// The program's icon as the window manager gets it: width, height, then one ARGB word a pixel.
std::vector<unsigned long> programIconProperty() {
    const ResourceTable* table = resources::programResources();
    for (SIZE_T i = 0; i < table->count; ++i) {
        const ResourceEntry& e = table->entries[i];
        if (e.type != static_cast<WORD>(reinterpret_cast<UINT_PTR>(RT_GROUP_ICON)) ||
            e.name != IDI_APP) {
            continue;
        }
        auto icon = platform::gdi::iconFromIco(e.data, e.size);
        const platform::gdi::IconImage& image = icon.value().imageOfSize(32, 32);
        std::vector<unsigned long> words = {32, 32};
        for (size_t p = 0; p < image.pixels.size(); ++p) {
            words.push_back(image.transparent[p] ? 0 : 0xFF000000ul | image.pixels[p]);
        }
        return words;
    }
    return {};
}

// "_NET_WM_ICON(CARDINAL)=32, 32, 0, ..." as its numbers.
std::vector<unsigned long> numbersOf(const std::string& property) {
    std::vector<unsigned long> numbers;
    size_t equals = property.find('=');
    if (equals == std::string::npos) {
        return numbers;
    }
    std::istringstream in(property.substr(equals + 1));
    for (std::string word; std::getline(in, word, ',');) {
        numbers.push_back(std::stoul(word));
    }
    return numbers;
}

class ProgramWindowTest : public RunningProgramTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/Xvfb")) << "the bootstrap installs xvfb";
        ASSERT_TRUE(std::filesystem::exists("/usr/bin/xprop")) << "the bootstrap installs xprop";
        ChildProcess::Options x;
        x.arguments = {"/usr/bin/Xvfb", "-displayfd", "1",  "-screen", "0",
                       "800x600x24",    "-nolisten",  "tcp"};
        xvfb = std::make_unique<ChildProcess>(x);
        std::optional<std::string> number = xvfb->readLine(60000);
        ASSERT_TRUE(number.has_value()) << "Xvfb named no display";
        display = ":" + *number;
    }
    void TearDown() override {
        RunningProgramTest::TearDown();
        xvfb->sendSignal(SIGTERM);
        EXPECT_TRUE(xvfb->wait().has_value());
    }
    // The X and D-Bus libraries under SDL keep memory to the end of the process, which no
    // leak suppression can name: leak checking of a program with a window is off.
    std::vector<std::string> windowed() const {
        return {"DISPLAY=" + display, "VANTRELO_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"};
    }
    std::string iconProperty() {
        // As numbers: xprop draws an icon as text art unless told the format.
        return runWithStreamsApart({"/usr/bin/xprop", "-display", display, "-name", "Vantrelo",
                                    "-f", "_NET_WM_ICON", "32c", "=$0+\n", "_NET_WM_ICON"})
            .out;
    }
    std::unique_ptr<ChildProcess> xvfb;
    std::string display;
};

TEST_F(ProgramWindowTest, TheWindowIsTitledVantreloAndCarriesTheProgramsIcon) {
    launch(windowed());
    // The window manager's view comes after the device's first frame: read until it shows.
    std::string property;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        property = iconProperty();
    } while (property.find('=') == std::string::npos &&
             std::chrono::steady_clock::now() < deadline);
    std::vector<unsigned long> expected = programIconProperty();
    ASSERT_EQ(expected.size(), 2u + 32 * 32);
    EXPECT_EQ(numbersOf(property), expected) << property;
    // The class is the one the desktop entry's StartupWMClass names.
    std::string names = runWithStreamsApart({"/usr/bin/xprop", "-display", display, "-name",
                                             "Vantrelo", "WM_NAME", "WM_CLASS"})
                            .out;
    EXPECT_NE(names.find("WM_NAME(STRING) = \"Vantrelo\"\n"), std::string::npos) << names;
    EXPECT_NE(names.find("WM_CLASS(STRING) = \"vantrelo\""), std::string::npos) << names;
}

TEST_F(ProgramWindowTest, ASecondStartWithAWindowBringsTheWindowedCopyForward) {
    launch(windowed());
    ASSERT_EQ(key("back"), 0);
    ASSERT_TRUE(waitForTree("minimised"));
    std::vector<std::string> environment = windowed();
    environment.push_back("VANTRELO_DEVICE=" + device());
    platform::testing::StreamsRun second = runWithStreamsApart({PROGRAM}, environment);
    EXPECT_EQ(second.code, 0) << second.err;
    EXPECT_TRUE(waitForTree("Dialog \"Vantrelo\" rect=0,20,176,200 foreground"));
}

}  // namespace
