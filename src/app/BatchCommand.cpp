/*
 * Turns the words of a tembrook-batch command line into one command's run and an exit status.
 * RunBatch passes the words and the caller's command table to RunBatchCommand, which answers
 * version and help requests itself and hands any other known command to RunGuarded. There
 * ParseBatchArgs sorts the words by the options the command declares, and the command's body then
 * pulls typed values out of the resulting TBatchArgs. The readers check a value only when it is
 * asked for and report a bad one by throwing, so RunGuarded is where exceptions become messages
 * and statuses. The remaining functions derive the drawing options from the list of drawing
 * formats and write tables to standard output.
 */
#include "BatchCommand.h"

#include "chart/Kotei.h"
#include "harvest/PredictHarvest.h"
#include "map/ReachMap.h"
#include "model/FileError.h"
#include "model/RegionDeclaration.h"
#include "platform/Message.h"
#include "platform/StandardOutput.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tembrook {

namespace {
bool Contains(const std::vector<std::string>& words, const std::string& word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

void PrintUsage(std::FILE* out, const std::vector<TBatchCommand>& commands)
{
    std::fprintf(out,
                 "usage: tembrook-batch COMMAND [ARGS]\n"
                 "The headless twin of the Tembrook program, for data maintainers and scripts.\n"
                 "Every command reads the region in DIR (default: the current folder).\n\n"
                 "commands:\n");
    for (const TBatchCommand& c : commands) std::fprintf(out, "  %s\n      %s\n", c.Usage.c_str(), c.Summary.c_str());
    // The numbers in this text are a promise to scripts and must stay in step with the statuses
    // RunGuarded returns.
    std::fprintf(out,
                 "  help [COMMAND]\n      this text, or the usage of one command\n\n"
                 "options:\n"
                 "  -h, --help     show this text\n"
                 "  -v, --version  show the version\n\n"
                 "exit status: 0 on success, 1 for a usage error, 2 for a missing or broken data file,\n"
                 "3 when a file could not be written or a computation failed.\n");
}

void PrintError(const std::string& command, const char* text)
{
    std::fprintf(stderr, "tembrook-batch %s: %s\n", command.c_str(), text);
}

// The command's body with every exception turned into its exit status.
int RunGuarded(const TBatchCommand& command, const std::vector<std::string>& words)
{
    // Parsing happens inside the try as well, so a bad option and a bad value found later by a
    // reader end the same way. Handlers are tried in order: the specific ones must stay above
    // std::exception, or a type derived from it would lose its own status.
    try {
        return command.Run(ParseBatchArgs(words, command));
    } catch (const std::invalid_argument& e) {
        // This catches every std::invalid_argument, including one a library call throws in the
        // middle of a command's body, and reports it as a usage error.
        PrintError(command.Name, e.what());
        std::fprintf(stderr, "usage: %s\n", command.Usage.c_str());
        return BatchExitBadArguments;
    } catch (const FileError& e) {
        ShowMessage(e.Message());
        // Where the file is broken, for whoever mends it.
        if (!e.Detail().isEmpty()) ShowMessage(e.Detail());
        return BatchExitBadDataFile;
    } catch (const TBatchDataFileError&) {
        // Nothing is printed here, so the code that throws this has to have reported the broken
        // file already.
        return BatchExitBadDataFile;
    } catch (const THarvestError& e) {
        // The message the program shows in a box, as it shows it.
        ShowMessage(QString::fromUtf8(e.what()));
        return BatchExitFailed;
    } catch (const std::exception& e) {
        PrintError(command.Name, e.what());
        return BatchExitFailed;
    } catch (...) {
        PrintError(command.Name, "unknown failure");
        return BatchExitFailed;
    }
}
} // namespace

bool TBatchArgs::HasFlag(const std::string& name) const
{
    return Contains(Flags, name);
}

std::string TBatchArgs::Option(const std::string& name, const std::string& fallback) const
{
    auto it = Options.find(name);
    return it == Options.end() ? fallback : it->second;
}

std::string TBatchArgs::Required(const std::string& name) const
{
    if (!Has(name)) throw TBatchUsageError(name + " is required");
    return Option(name);
}

std::filesystem::path TBatchArgs::Dir() const
{
    return Option("--dir", ".");
}

int TBatchArgs::Municipality() const
{
    // Only the count of positional words is tested here; ParseBatchArgs accepts any number of
    // them.
    if (Positional.size() != 1) throw TBatchUsageError("expected one municipality number");
    const auto no = ParseInteger(QString::fromStdString(Positional[0]));
    const int count = Municipalities();
    if (!no || *no < 1 || *no > count)
        throw TBatchUsageError("municipality number must be 1.." + std::to_string(count) + ", not '" +
                               Positional[0] + "'");
    return *no;
}

int TBatchArgs::Municipalities() const
{
    // A declared region has fewer; a broken declaration is left for the loader to report.
    try {
        if (const auto declaration = ReadRegionDeclaration(Dir())) return declaration->Municipalities;
    } catch (const FileError&) {
    }
    // Without a readable declaration the check falls back to the tables' full capacity. With a
    // broken one the number then passes, and the run ends in the loader's data file error instead
    // of a usage error.
    return MunicipalityCount;
}

TReachRadii RegionRadii(const std::filesystem::path& dir)
{
    // A broken declaration is left for the loader to report.
    try {
        // The default radii serve three cases: no declaration, a declaration that names no radii,
        // and one that cannot be read.
        if (const auto declaration = ReadRegionDeclaration(dir)) return declaration->Radii.value_or(DefaultReachRadii);
    } catch (const FileError&) {
    }
    return DefaultReachRadii;
}

TReachRadii TBatchArgs::Radii() const { return RegionRadii(Dir()); }

int TBatchArgs::Integer(const std::string& name, int first, int last, int fallback) const
{
    // The fallback is returned without the range check, so a caller may pass a value outside
    // first..last to mean "not given".
    if (!Has(name)) return fallback;
    const auto value = ParseInteger(QString::fromStdString(Option(name)));
    if (!value || *value < first || *value > last)
        throw TBatchUsageError(name + " must be " + std::to_string(first) + ".." + std::to_string(last) + ", not '" +
                               Option(name) + "'");
    return *value;
}

QDate TBatchArgs::Date(const std::string& name) const
{
    const std::string text = Required(name);
    const QDate d = QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
    // Catches a wrong layout as well as a day that does not exist, such as 2023-02-30; the range
    // check below needs a valid date.
    if (!d.isValid()) throw TBatchUsageError(name + " needs a date YYYY-MM-DD, not '" + text + "'");
    if (!IsChakkoDateInRange(d))
        throw TBatchUsageError(name + " must be a date from " + FirstChakkoDate().toString(Qt::ISODate).toStdString() +
                               " to " + LastChakkoDate().toString(Qt::ISODate).toStdString() + ", not '" + text + "'");
    return d;
}

int TBatchArgs::Km() const { return Km(Radii()); }

int TBatchArgs::Km(const TReachRadii& radii) const
{
    // The comparison is by text, so with a radius of 50 the word "50" matches but "050" does not.
    // The default goes through the same loop and must therefore be one of the radii itself.
    const std::string km = Option("--km", std::to_string(radii.DefaultKm()));
    for (int radius : radii)
        if (km == std::to_string(radius)) return radius;
    throw TBatchUsageError("--km must be " + radii.Text(QStringLiteral(", "), QStringLiteral(" or ")).toStdString());
}

int TBatchArgs::Species(std::optional<int> fallback) const
{
    // Passing no fallback makes the option mandatory: Required then throws when it is missing.
    if (!Has("--species") && fallback) return *fallback;
    const std::string text = Required("--species");
    const auto species = ParseInteger(QString::fromStdString(text));
    if (!species || *species < 0 || *species >= SpeciesCount)
        throw TBatchUsageError("--species must be 0 (larch), 1 (Todo fir) or 2 (sugi), not '" + text + "'");
    return *species;
}

QStringList TBatchArgs::List(const std::string& name) const
{
    QStringList words;
    // Blank entries are dropped twice: the split skips empty parts, the trim test those of spaces
    // only. "lumber, ,,glulam" gives two words.
    for (const QString& word : QString::fromStdString(Option(name)).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!word.trimmed().isEmpty()) words << word.trimmed();
    return words;
}

TTableFormat TBatchArgs::Format() const
{
    const std::string name = Option("--format", "text");
    const std::optional<TTableFormat> format = ParseTableFormat(name);
    if (!format) throw TBatchUsageError("--format must be text, csv or json, not '" + name + "'");
    return *format;
}

std::vector<std::string> DrawingPageOptions()
{
    // The picture option is left out because RunChart saves the picture itself, through
    // SavePictureFile, and not as a page.
    std::vector<std::string> options;
    for (const TDrawingFormat& format : DrawingFormats())
        if (format.Option().toStdString() != PictureOption) options.push_back(format.Option().toStdString());
    return options;
}

std::vector<std::string> DrawingFileOptions()
{
    std::vector<std::string> options{PictureOption};
    for (const std::string& option : DrawingPageOptions()) options.push_back(option);
    return options;
}

std::string DrawingFileUsage()
{
    std::string usage;
    for (const std::string& option : DrawingFileOptions()) usage += (usage.empty() ? "[" : " [") + option + " FILE]";
    return usage;
}

const TDrawingFormat& DrawingOptionFormat(const std::string& option)
{
    // The reference points into the list DrawingFormats() gives, and RunChart passes its address
    // on, so that list must outlive the call.
    for (const TDrawingFormat& format : DrawingFormats())
        if (format.Option().toStdString() == option) return format;
    // A plain logic_error is no invalid_argument, so RunGuarded reports it as a failed computation
    // and not as the user's mistake.
    throw std::logic_error("no drawing format for option " + option);
}

void PrintTable(TTableFormat format, const TTable& table)
{
    // Any format but Json comes out as CSV, Text included, so callers print their text form
    // themselves before getting here. The write's result is not looked at, as RunBatch asks for
    // output failures at the end.
    const QByteArray bytes = format == TTableFormat::Json ? TableJson(table) : TableCsv(table, TCsvBom::Without);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

TBatchArgs ParseBatchArgs(const std::vector<std::string>& words, const TBatchCommand& command)
{
    TBatchArgs parsed;
    // For a command that takes --start, the words 3 --start 2024-05-01 give one positional "3" and
    // the option --start with its date. Words with a single dash count as positional.
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& a = words[i];
        if (a.rfind("--", 0) != 0) {
            parsed.Positional.push_back(a);
        } else if (Contains(command.FlagOptions, a)) {
            if (parsed.HasFlag(a)) throw TBatchUsageError("option " + a + " is given twice");
            parsed.Flags.push_back(a);
        } else if (a == "--dir" || Contains(command.ValueOptions, a)) {
            if (i + 1 >= words.size()) throw TBatchUsageError("option " + a + " needs a value");
            // Which of two values was meant is a guess: refuse instead of taking the last.
            if (parsed.Has(a)) throw TBatchUsageError("option " + a + " is given twice");
            // Steps over the value so that the loop does not read it as a word of its own. It is
            // taken as it stands, even when it begins with "--".
            parsed.Options[a] = words[++i];
        } else {
            throw TBatchUsageError("unknown option " + a);
        }
    }
    return parsed;
}

bool BatchDraws(const std::vector<std::string>& argv, const std::vector<TBatchCommand>& commands)
{
    // Looks at the first word alone and parses nothing, so it can be asked before RunBatch; an
    // empty line or a name not in the table gives false.
    if (argv.empty()) return false;
    const auto command = std::find_if(commands.begin(), commands.end(), [&](const TBatchCommand& c) { return c.Name == argv[0]; });
    if (command == commands.end()) return false;
    return command->Draws;
}

namespace {
int RunBatchCommand(const std::vector<std::string>& argv, const std::vector<TBatchCommand>& commands)
{
    const auto find = [&](const std::string& name) {
        return std::find_if(commands.begin(), commands.end(), [&](const TBatchCommand& c) { return c.Name == name; });
    };
    // The version and help words are tested before the table is searched, so a table entry with
    // one of these names would not be reached.
    if (!argv.empty() && (argv[0] == "--version" || argv[0] == "-v")) {
        std::printf("tembrook-batch %s\n", TEMBROOK_VERSION);
        return BatchExitOk;
    }
    if (argv.size() == 2 && argv[0] == "help") {
        const auto command = find(argv[1]);
        if (command == commands.end()) {
            std::fprintf(stderr, "tembrook-batch: unknown command '%s'\n", argv[1].c_str());
            return BatchExitBadArguments;
        }
        std::printf("usage: tembrook-batch %s\n%s\n", command->Usage.c_str(), command->Summary.c_str());
        if (!command->Help.empty()) std::printf("\n%s", command->Help.c_str());
        return BatchExitOk;
    }
    if (argv.empty() || argv[0] == "help" || argv[0] == "--help" || argv[0] == "-h") {
        // Usage that was asked for is an answer and goes to standard output with success; an empty
        // command line is an error and gets the same text on standard error.
        PrintUsage(argv.empty() ? stderr : stdout, commands);
        return argv.empty() ? BatchExitBadArguments : BatchExitOk;
    }
    const auto command = find(argv[0]);
    if (command == commands.end()) {
        std::fprintf(stderr, "tembrook-batch: unknown command '%s'\n", argv[0].c_str());
        PrintUsage(stderr, commands);
        return BatchExitBadArguments;
    }
    return RunGuarded(*command, std::vector<std::string>(argv.begin() + 1, argv.end()));
}

} // namespace

int RunBatch(const std::vector<std::string>& argv, const std::vector<TBatchCommand>& commands)
{
    const int status = RunBatchCommand(argv, commands);
    // A script reads the answer from standard output: a full disk or a closed pipe
    // there is a failed write like any other, not a success with an empty file.
    const auto failure = StandardOutputFailure();
    if (!failure) return status;
    std::fprintf(stderr, "tembrook-batch: standard output could not be written: %s\n", failure->c_str());
    // A command that had already failed keeps its own status, so 2 stays 2; only a success turns
    // into 3.
    return status == BatchExitOk ? BatchExitFailed : status;
}

} // namespace tembrook
