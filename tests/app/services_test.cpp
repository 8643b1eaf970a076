// The command line and the desktop device services.
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <utility>

#include "app/options.h"
#include "engine/log.h"
#include "platform/desktop/desktop_services.h"

namespace {

TEST(Options, ReadsEveryOption) {
    app::Options o;
    std::string error;
    const std::vector<std::string> args = {
        "--scene",   "Map",      "--data-dir", "/tmp/x",           "--seed", "42",         "--headless",
        "--offline", "--script", "a.txt",      "--levels",         "l.json", "--ads-fail", "--width",
        "300",       "--height", "600",        "--reduced-motion", "--date", "2028-02-29"};
    ASSERT_EQ(app::parseOptions(args, o, error), app::ParseStatus::Ok) << error;
    EXPECT_EQ(o.scene, "Map");
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.network, app::NetworkOverride::Offline);
    EXPECT_EQ(o.script, "a.txt");
    EXPECT_EQ(o.levels, "l.json");
    EXPECT_EQ(o.ads, app::AdsMode::Fail);
    EXPECT_EQ(o.width, 300);
    EXPECT_EQ(o.height, 600);
    EXPECT_TRUE(o.reducedMotion);
    EXPECT_FALSE(app::Options{}.reducedMotion);
    EXPECT_EQ(o.date, (eng::CivilDate{2028, 2, 29}));
    EXPECT_FALSE(app::Options{}.date.has_value()) << "no --date: the local clock's day";
}

TEST(Options, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        const char* complaint;
    };
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option \"--fullscreen\""},
        {{"--scene"}, "needs a value"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--width", "wide"}, "--width needs a size"},
        {{"--height", "0"}, "--height needs a size"},
        {{"--offline", "--online"}, "exclude each other"},
        {{"--ads-fail", "--ads-never"}, "exclude each other"},
        {{"--date", "2027-02-29"}, "--date needs a calendar date YYYY-MM-DD, got \"2027-02-29\""},
        {{"--date", "2027-1-5"}, "--date needs a calendar date"},
        {{"--date", "tomorrow"}, "--date needs a calendar date"},
        {{"--date"}, "needs a value"},
        // An empty path is no path: never the player's own folder or the shipped levels.
        {{"--data-dir", ""}, "--data-dir needs a folder, got an empty value"},
        {{"--levels", ""}, "--levels needs a file, got an empty value"},
        {{"--script", ""}, "--script needs a file, got an empty value"},
    };
    for (const Case& c : cases) {
        app::Options o;
        std::string error;
        EXPECT_EQ(app::parseOptions(c.args, o, error), app::ParseStatus::Error) << c.args[0];
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    }
    app::Options o;
    std::string error;
    EXPECT_EQ(app::parseOptions({"--headless", "--help", "--bogus"}, o, error), app::ParseStatus::Help);
}

TEST(Options, UsageNamesEveryOption) {
    const std::string u = app::usage("operator-isle");
    for (const char* opt :
         {"--scene", "--data-dir", "--seed", "--headless", "--offline", "--online", "--script", "--levels",
          "--ads-fail", "--ads-never", "--width", "--height", "--reduced-motion", "--date", "--help"})
        EXPECT_NE(u.find(opt), std::string::npos) << opt;
}

// One entry of an interface list as getifaddrs gives it; link() points the
// entries at their addresses and at each other once they stay in place.
struct Iface {
    // Zeroed at the start, which leaves both pointers null until link() sets them.
    ifaddrs entry{};
    // Large enough for an address of any family. Only the family is filled in; the rest stays
    // zero.
    sockaddr_storage addr{};
    bool hasAddr;
    // No pointer to addr is taken here, because the entry is copied into a vector afterwards and
    // would go on pointing at the old object.
    Iface(const char* name, int family, unsigned flags, bool withAddr = true) : hasAddr(withAddr) {
        // The system's structure wants a pointer to changeable characters; the names given here
        // are literals and must not be written to.
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        addr.ss_family = static_cast<sa_family_t>(family);
    }
};

// The result points into the vector, so it holds only while the vector is neither changed nor
// moved.
const ifaddrs* link(std::vector<Iface>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].entry.ifa_addr = list[i].hasAddr ? reinterpret_cast<sockaddr*>(&list[i].addr) : nullptr;
        // The last entry gets a null link, which is how a reader finds the end of the list.
        list[i].entry.ifa_next = i + 1 < list.size() ? &list[i + 1].entry : nullptr;
    }
    // An empty list is a null pointer, the same end mark that closes a longer one.
    return list.empty() ? nullptr : &list[0].entry;
}

TEST(Network, AnyInterfaceBesideLoopbackUpMeansALocalNetwork) {
    struct Case {
        const char* what;
        std::vector<Iface> ifaces;
        eng::Reachability expected;
    };
    using R = eng::Reachability;
    std::vector<Case> cases;
    cases.push_back({"none", {}, R::NotReachable});
    cases.push_back(
        {"loopback only", {Iface("lo", AF_INET, IFF_UP | IFF_LOOPBACK | IFF_RUNNING)}, R::NotReachable});
    cases.push_back({"ethernet up",
                     {Iface("lo", AF_INET, IFF_UP | IFF_LOOPBACK), Iface("eth0", AF_INET, IFF_UP)},
                     R::ViaLocalAreaNetwork});
    cases.push_back({"ethernet down", {Iface("eth0", AF_INET, 0)}, R::NotReachable});
    // Linux also lists an interface's hardware entry. Being up with only that, and no IPv4 or IPv6
    // address, does not count as a network.
    cases.push_back({"link layer entry only", {Iface("eth0", AF_PACKET, IFF_UP)}, R::NotReachable});
    // getifaddrs may give an entry without an address, so the pointer has to be checked before the
    // family is read through it.
    cases.push_back({"no address", {Iface("eth0", AF_INET, IFF_UP, false)}, R::NotReachable});
    cases.push_back(
        {"IPv6 wireless up", {Iface("wlan0", AF_INET6, IFF_UP | IFF_RUNNING)}, R::ViaLocalAreaNetwork});
    // Taken by reference and not const, since link() writes into the stored entries, which by now
    // no longer move.
    for (Case& c : cases)
        EXPECT_EQ(platform::DesktopNetwork::fromInterfaces(link(c.ifaces)), c.expected) << c.what;
}

TEST(Network, OverridesWinOverTheDevice) {
    platform::DesktopNetwork offline(platform::DesktopNetwork::Override::Offline);
    EXPECT_EQ(offline.reachability(), eng::Reachability::NotReachable);
    platform::DesktopNetwork online(platform::DesktopNetwork::Override::Online);
    EXPECT_EQ(online.reachability(), eng::Reachability::ViaLocalAreaNetwork);
    // An override can be changed on a living object, and the next question already gets the new
    // answer.
    online.setOverride(platform::DesktopNetwork::Override::Offline);
    EXPECT_EQ(online.reachability(), eng::Reachability::NotReachable);
}

// Buttons ask every frame; the interfaces are read once and the answer kept for a
// second, overrides still answering at once.
TEST(Network, ReadsTheInterfacesAtMostOnceASecond) {
    platform::DesktopNetwork device;
    // This answer depends on the machine, so the later ones are only compared with it and not with
    // a fixed value.
    const eng::Reachability first = device.reachability();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(device.reachability(), first);
    // The count includes the first call: 201 questions, one read.
    EXPECT_EQ(device.interfaceReads(), 1u);
    device.setOverride(platform::DesktopNetwork::Override::Offline);
    EXPECT_EQ(device.reachability(), eng::Reachability::NotReachable);
    device.setOverride(platform::DesktopNetwork::Override::Online);
    EXPECT_EQ(device.reachability(), eng::Reachability::ViaLocalAreaNetwork);
}

// The local calendar, not the UTC one: in a zone 14 hours ahead of UTC the day
// is the one 14 hours from now in UTC (either side of a second turning over).
TEST(Calendar, TodayIsTheLocalClocksDateUnlessFixed) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    for (const auto& [zone, offset] : {std::pair{"XYZ-14", 14 * 3600}, std::pair{"XYZ+11", -11 * 3600}}) {
        setenv("TZ", zone, 1);
        tzset();
        const long long before = static_cast<long long>(std::time(nullptr));
        const eng::CivilDate today = platform::DesktopCalendar().today();
        const long long after = static_cast<long long>(std::time(nullptr));
        const eng::CivilDate a = eng::civilFromDays((before + offset) / 86400);
        const eng::CivilDate b = eng::civilFromDays((after + offset) / 86400);
        EXPECT_TRUE(today == a || today == b)
            << zone << ": " << eng::dateText(today) << " not " << eng::dateText(a);
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();

    platform::DesktopCalendar fixed(eng::CivilDate{2027, 3, 9});
    EXPECT_EQ(fixed.today(), (eng::CivilDate{2027, 3, 9}));
    fixed.fix({2027, 3, 10});
    EXPECT_EQ(fixed.today(), (eng::CivilDate{2027, 3, 10}));
}

TEST(AppInfo, ReportsItsFactsAndRaisesTheQuitFlagOnce) {
    eng::setLogEcho(false);
    platform::DesktopAppInfo info("com.example.game", "1.2.3", "/tmp/data/");
    EXPECT_EQ(info.identifier(), "com.example.game");
    EXPECT_EQ(info.version(), "1.2.3");
    EXPECT_EQ(info.dataPath(), "/tmp/data") << "no trailing slash";
    EXPECT_FALSE(info.quitRequested());
    // The log is shared by the whole process and may already hold lines, so only its growth is
    // checked.
    const size_t before = eng::logLines().size();
    info.quit();
    // The second call must leave the flag up without logging again; otherwise the log would grow
    // by two.
    info.quit();
    EXPECT_TRUE(info.quitRequested());
    ASSERT_EQ(eng::logLines().size(), before + 1);
    EXPECT_EQ(eng::logLines().back(), "Application quit");
}

TEST(ShareSheet, LogsWhatARequestSharesWithoutADisplay) {
    eng::setLogEcho(false);
    platform::DesktopShareSheet sheet(false, false);
    auto request = sheet.createRequest();
    request->addFile("/tmp/data/ScreenShot.png", "");
    request->setSubject("Subject!");
    request->setText("line one \n line two");
    // Taken after the request is filled in, so the lines counted are those that sharing itself
    // writes.
    const size_t before = eng::logLines().size();
    request->share();
    request->share();  // a request is spent once shared
    const auto& lines = eng::logLines();
    // Subject, text and file give one line each; a second share that still worked would make it
    // six. The size is checked before the lines are indexed.
    ASSERT_EQ(lines.size(), before + 3);
    EXPECT_EQ(lines[before], "Share: Subject!");
    // A line break inside the text stays inside one log entry.
    EXPECT_EQ(lines[before + 1], "Share text: line one \n line two");
    EXPECT_EQ(lines[before + 2], "Share file: /tmp/data/ScreenShot.png");
}

TEST(ShareSheet, TheOpenerGetsAnAbsolutePathAsOneArgument) {
    // The blanks and the semicolon come back untouched, with no quoting added, because the path is
    // passed as a single argument.
    const auto abs = platform::DesktopShareSheet::openerCommand("/data/my shot; rm -rf x.png");
    ASSERT_EQ(abs.size(), 2u);
    EXPECT_EQ(abs[0], "xdg-open");
    EXPECT_EQ(abs[1], "/data/my shot; rm -rf x.png");
    // A relative path that looks like an option reaches the opener as a path.
    const auto rel = platform::DesktopShareSheet::openerCommand("-h.png");
    ASSERT_EQ(rel.size(), 2u);
    // A leading slash keeps the opener from reading "-h.png" as an option, while the file's own
    // name stays the same.
    EXPECT_EQ(rel[1].front(), '/');
    EXPECT_EQ(std::filesystem::path(rel[1]).filename(), "-h.png");
}

// A program started for a share gets its arguments as they are: no shell ever
// reads them, so quotes, blanks and semicolons do nothing.
TEST(ShareSheet, ProgramsStartWithoutAShell) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "oi-spawn-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // A shell would split this name at the semicolon and run "touch injected" as a second command.
    const std::string odd = (dir / "a b; touch injected").string();
    const pid_t pid = platform::spawnDetached({"touch", odd});
    ASSERT_GT(pid, 0);
    int status = 0;
    // The program is a direct child of the test and can be waited for; only after it has ended can
    // the files be checked.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit status has a meaning only for a normal exit, so that is asked first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_FALSE(fs::exists(dir / "injected"));
    // A relative name would be created in the current folder, so both that and the temporary
    // folder are checked.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_EQ(platform::spawnDetached({}), -1);
    // A program that cannot be found is reported to the caller straight away, not through a child
    // that fails later.
    EXPECT_EQ(platform::spawnDetached({"no-such-program-for-a-share"}), -1);
    fs::remove_all(dir);
}

TEST(UrlOpener, LogsTheLinkEvenWhenNotOpeningIt) {
    eng::setLogEcho(false);
    platform::DesktopUrlOpener url(false);
    // The flag given above keeps a browser from starting, so the log line is the only trace of the
    // call.
    url.open("https://store.example.com/store/apps/details?id=x");
    EXPECT_EQ(eng::logLines().back(), "Open URL: https://store.example.com/store/apps/details?id=x");
}

}  // namespace
