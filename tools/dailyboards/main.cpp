// daily_boards FROM TO          prints the day's board of every date FROM..TO
//                               (YYYY-MM-DD), one line each: the date, a tab and
//                               the board as its levels-file entry.
// daily_boards --time FROM TO   makes every board of the range and prints how long
//                               one took: the median, the slowest (and its date)
//                               and the whole range.
//
// Built for the desktop and, by web/CMakeLists.txt, for the browser: the two
// outputs of the first form must match byte for byte (tools/daily_web.sh), and
// the second times generation where players are (tools/daily_bench.sh).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/civil_date.h"
#include "level/daily_board.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: daily_boards [--time] FROM TO (dates as YYYY-MM-DD)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool timing = !args.empty() && args[0] == "--time";
    if (timing) args.erase(args.begin());
    eng::CivilDate from, to;
    if (args.size() != 2 || !eng::parseDate(args[0], from) || !eng::parseDate(args[1], to)) return usage();
    const long long a = eng::daysFromCivil(from), b = eng::daysFromCivil(to);
    if (b < a) return usage();
    if (!timing) {
        std::string out;
        for (long long d = a; d <= b; ++d) {
            const level::DailyBoard board = level::dailyBoard(eng::civilFromDays(d));
            out += eng::dateText(board.date) + "\t" + level::dailyBoardText(board) + "\n";
        }
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> ms;
    size_t checksum = 0;  // keeps the boards from being optimised away
    long long slowest = a;
    const Clock::time_point start = Clock::now();
    for (long long d = a; d <= b; ++d) {
        const Clock::time_point t0 = Clock::now();
        const level::DailyBoard board = level::dailyBoard(eng::civilFromDays(d));
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        checksum += board.level.equation.size();
        if (ms.empty() || took > *std::max_element(ms.begin(), ms.end())) slowest = d;
        ms.push_back(took);
    }
    const double whole = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    // The first board also pays for whatever runs for the first time (in a
    // browser, compiling the code it calls): the slowest of the others apart.
    const double later = ms.size() > 1 ? *std::max_element(ms.begin() + 1, ms.end()) : ms[0];
    std::printf(
        "boards %zu median %.3f ms worst %.3f ms (%s) p99 %.3f ms first %.3f ms worst-after-first %.3f ms "
        "whole %.1f ms checksum %zu\n",
        sorted.size(), sorted[(sorted.size() - 1) / 2], sorted.back(),
        eng::dateText(eng::civilFromDays(slowest)).c_str(), sorted[sorted.size() * 99 / 100], ms[0], later,
        whole, checksum);
    return 0;
}
