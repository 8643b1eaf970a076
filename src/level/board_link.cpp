// The level's answers to what the board reads of it (board/level_link.h).
#include "board/level_link.h"
#include "level/controller.h"

namespace board {

std::string levelEquation(eng::World& w) {
    const level::game_script* gs = level::controller(w);
    return gs ? gs->equation : std::string();
}

bool levelStarted(eng::World& w) {
    const level::game_script* gs = level::controller(w);
    return gs && gs->startcalculations;
}

bool levelAcceptsInput(eng::World& w) {
    const level::game_script* gs = level::controller(w);
    return !gs || gs->acceptsInput();
}

}  // namespace board
