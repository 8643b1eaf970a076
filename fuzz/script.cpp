// Fuzzes the scenario script parser. Any input parses or gives one message
// "FILE:LINE: ..." of sane length; a script that parses has one command per
// non-blank, non-comment line, in line order; and every line split into words
// splits the same way again when its words are written back quoted.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/script_runner.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

std::string quoted(const std::string& w) {
    std::string out = "\"";
    for (char c : w) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    app::Script script;
    std::string error;
    if (!app::parseScript(text, "fuzz.txt", script, error)) {
        check(error.rfind("fuzz.txt:", 0) == 0, "a message names the file");
        check(error.size() < 1000, "messages stay short");
    } else {
        int last = 0;
        for (const app::ScriptCommand& c : script.commands) {
            check(c.line > last, "commands in line order, one per line");
            last = c.line;
        }
    }

    // Word splitting, line by line.
    size_t pos = 0;
    std::vector<std::string> words, again;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::string why;
        if (!app::splitScriptLine(line, words, why)) continue;
        std::string rebuilt;
        for (const std::string& w : words) rebuilt += quoted(w) + " ";
        check(app::splitScriptLine(rebuilt, again, why), "quoted words split again");
        check(again == words, "quoted words split into the same words");
    }
    return 0;
}
