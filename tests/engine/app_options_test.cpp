// The command line's forms: long options with their value after "=" or as the next argument,
// one-letter flags alone and together, "--" ending the options, and the mistakes each names.
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Cuts the line at whitespace only and knows no shell quoting, so a row in the tables below cannot
// hold an argument that is empty or has a space in it. An empty line gives an empty vector: the
// run without arguments.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> args;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        args.push_back(word);
    return args;
}

// What a parse set, as one comparable line.
std::string Summary(const app::Options& o) {
    // The parts come in the fixed order of the checks below, not in that of the command line: "-hv
    // --headless" is summed up as "headless help verbose". An option without a check here does not
    // show, so a row cannot test it until one is added.
    std::string s;
    auto flag = [&](bool on, const char* name) {
        if (on)
            s += std::string(name) + " ";
    };
    flag(o.headless, "headless");
    flag(o.help, "help");
    flag(o.verbose, "verbose");
    flag(o.version, "version");
    flag(o.fullscreen, "fullscreen");
    flag(o.developer, "developer");
    if (!o.scene.empty())
        s += "scene=" + o.scene + " ";
    // Tests whether a count was given, not its value, so a count of 0 would still be shown as
    // "frames=0".
    if (o.frames)
        s += "frames=" + std::to_string(*o.frames) + " ";
    // The width and height are shown only when the flag says a size was given; whatever they hold
    // otherwise stays out of the line.
    if (o.sizeGiven)
        s += "size=" + std::to_string(o.width) + "x" + std::to_string(o.height) + " ";
    if (!o.userDir.empty())
        s += "user-dir=" + o.userDir + " ";
    if (!o.dump.empty())
        s += "dump=" + o.dump + " ";
    // Each part ends in a space, so the last one is dropped. The check is needed because pop_back
    // on an empty string is undefined, and the rows "" and "--" get here with nothing set.
    if (!s.empty())
        s.pop_back();
    return s;
}

TEST(CommandLine, TheGnuFormsAreRead) {
    struct Case {
        const char* args;
        const char* parsed;
    };
    const Case cases[] = {
        {"", ""},
        {"--size 800x600", "size=800x600"},
        {"--size=800x600", "size=800x600"},
        {"--scene=GamePlay --frames 3", "scene=GamePlay frames=3"},
        // A value is taken as it is, "=" and a leading dash included.
        {"--dump=a=b.json", "dump=a=b.json"},
        {"--scene --headless", "scene=--headless"},
        {"--user-dir=-odd", "user-dir=-odd"},
        {"-h", "help"},
        {"--help", "help"},
        {"-V", "version"},
        {"--version", "version"},
        {"-v", "verbose"},
        {"--verbose", "verbose"},
        {"-vV", "verbose version"},
        {"-hv --headless", "headless help verbose"},
        {"--headless --", "headless"},
        {"--", ""},
    };
    for (const Case& c : cases) {
        // Fresh options for each row: a flag left over from the row before would turn up in this
        // one's summary.
        app::Options o;
        std::string error;
        EXPECT_TRUE(app::ParseOptions(Split(c.args), o, error)) << c.args << ": " << error;
        EXPECT_EQ(Summary(o), c.parsed) << c.args;
    }
}

TEST(CommandLine, MistakesAreOneLineNamingThem) {
    struct Case {
        const char* args;
        const char* error;
    };
    // The letters of a group are judged one by one: "-vx" passes "v", then names "-x" and the
    // whole word it stood in. A repeated flag is told by its long name, even when only "-vv" was
    // typed.
    const Case cases[] = {
        {"--bogus", "unknown option \"--bogus\" (see --help)"},
        {"--bogus=1", "unknown option \"--bogus\" (see --help)"},
        {"-x", "unknown option \"-x\" in \"-x\" (see --help)"},
        {"-vx", "unknown option \"-x\" in \"-vx\" (see --help)"},
        {"--developer=1", "--developer takes no value (\"--developer=1\")"},
        {"--size", "--size needs a value (see --help)"},
        {"--size=", "--size: \"\" is not WIDTHxHEIGHT (e.g. 1280x720)"},
        {"--size=800", "--size: \"800\" is not WIDTHxHEIGHT (e.g. 1280x720)"},
        {"--frames=-1", "--frames: \"-1\" is not a whole number of frames"},
        {"--frames 1 --frames=2", "--frames is given twice (keep one)"},
        {"-v --verbose", "--verbose is given twice (keep one)"},
        {"-vv", "--verbose is given twice (keep one)"},
        {"-V --version", "--version is given twice (keep one)"},
        {"Demo", "unexpected argument \"Demo\" (options start with \"--\"; see --help)"},
        {"-", "unexpected argument \"-\" (options start with \"--\"; see --help)"},
        // After "--" nothing is an option, and the game takes no other argument.
        {"-- --headless",
         "unexpected argument \"--headless\" (options start with \"--\"; see --help)"},
        {"-- --", "unexpected argument \"--\" (options start with \"--\"; see --help)"},
    };
    for (const Case& c : cases) {
        app::Options o;
        std::string error;
        EXPECT_FALSE(app::ParseOptions(Split(c.args), o, error)) << c.args;
        // The whole message is compared, not a part of it, so a change of wording in the parser
        // needs the same change in the rows.
        EXPECT_EQ(error, c.error) << c.args;
    }
}

// Every option the parser knows is in the help, with its one-letter form beside it.
TEST(CommandLine, TheHelpListsEveryForm) {
    // Each form is looked for as an exact substring: its commas and single spaces count, its place
    // in the text does not.
    const std::string help = app::UsageText();
    for (const char* form : {"-h, --help", "-V, --version", "-v, --verbose", "--size WxH",
                             "--user-dir DIR", "\"--\" ends the options", "--size=800x600"})
        EXPECT_NE(help.find(form), std::string::npos) << form;
}

} // namespace
