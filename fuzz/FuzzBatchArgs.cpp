// tembrook-batch's command lines: the input is NUL-separated words, the first
// choosing the subcommand. Parsing and every typed reader either accept the
// words or throw the usage error that exit status 1 reports; nothing else may
// escape, and no command is run.
#include "app/BatchCommand.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace tembrook;

namespace {

template <class Read>
void Try(Read read)
{
    try {
        read();
    } catch (const TBatchUsageError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) words.emplace_back();
        else words.back().push_back(static_cast<char>(data[i]));
    }
    const auto& commands = BatchCommands();
    const std::size_t choice = words.front().empty() ? 0 : static_cast<unsigned char>(words.front()[0]);
    const TBatchCommand& command = commands[choice % commands.size()];
    words.erase(words.begin());
    TBatchArgs args;
    try {
        args = ParseBatchArgs(words, command);
    } catch (const TBatchUsageError&) {
        return 0;
    }
    Try([&] { (void)args.Municipality(); });
    Try([&] { (void)args.Integer("--jobs", 1, 64, 1); });
    Try([&] { (void)args.Date("--start"); });
    Try([&] { (void)args.Km(); });
    Try([&] { (void)args.Species(0); });
    Try([&] { (void)args.List("--uncheck"); });
    Try([&] { (void)args.Km(); });
    Try([&] { (void)args.Format(); });
    Try([&] { (void)args.Required("--pdf"); });
    return 0;
}
