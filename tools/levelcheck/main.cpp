// levelcheck FILE      checks a levels file and prints one row per level; exits 1
//                      when a level breaks a rule (docs/levels.md).
// levelcheck --design [SEED]
//                      writes a freshly designed levels file to standard output.
// levelcheck --daily FROM TO
//                      checks the day's board of every date FROM..TO (YYYY-MM-DD)
//                      and prints one row per date; exits 1 when one breaks a rule.
#include <cstdlib>
#include <iostream>
#include <string>

#include "daily.h"
#include "design.h"
#include "level/level_rules.h"
#include "level/levels_file.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--design") {
        unsigned seed = argc >= 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 1u;
        return levelcheck::designLevels(seed, std::cout) ? 0 : 1;
    }
    if (argc >= 2 && std::string(argv[1]) == "--daily") {
        if (argc != 4) {
            std::cerr << "usage: levelcheck --daily FROM TO (dates as YYYY-MM-DD)\n";
            return 2;
        }
        return levelcheck::checkDailyRange(argv[2], argv[3], std::cout, std::cerr);
    }
    if (argc != 2) {
        std::cerr
            << "usage: levelcheck LEVELS.json | levelcheck --design [SEED] | levelcheck --daily FROM TO\n";
        return 2;
    }
    const std::string file = argv[1];
    level::LevelSet set;
    try {
        set = level::loadLevels(file);
    } catch (const level::LevelFileError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::vector<level::LevelCheck> checks = level::checkLevels(set);
    std::cout << level::formatTable(checks);
    int failed = 0;
    for (const level::LevelCheck& c : checks) {
        for (const std::string& fault : c.faults) {
            std::cerr << file << ": level " << c.number << ": " << fault << "\n";
        }
        if (!c.faults.empty()) ++failed;
    }
    if (failed) {
        std::cerr << file << ": " << failed << " of " << checks.size() << " levels break a rule\n";
        return 1;
    }
    std::cout << file << ": all " << checks.size() << " levels pass\n";
    return 0;
}
