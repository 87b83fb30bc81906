// zendarc-cli's commands on the marks users put on the clock: "marks" lists those of a range
// of days (as text, or JSON for scripts), "mark add" makes one, "export --marks" writes a
// compilation of range marks as one WAV (with its proof of origin). The marks folder is the
// window's ([Marks] Folder, or the default for the recordings folder).
#pragma once

#include "cli/CliProgram.h"
#include "operations/WorkQueue.h"
#include "result/Result.h"
#include "settings/ZendarcSettings.h"
#include "usermarks/MarkStore.h"

#include <QStringList>
#include <QTextStream>
#include <memory>

namespace cli {

// The marks store of the settings, read once and not watched; refused when its folder lies in
// the recordings folder.
zendarc::Result<std::unique_ptr<usermarks::MarkStore>> markStoreOf(const ZendarcSettings& settings);

class MarkCommands {
public:
    MarkCommands(const CliContext& context, QTextStream& out, QTextStream& err,
                 operations::WorkQueue& queue);

    // Whether the command line is one of these commands.
    static bool handles(const QStringList& arguments);
    // Runs it and returns the exit code.
    int run(const QStringList& arguments);

private:
    int listMarks(const QStringList& arguments);
    int addMark(const QStringList& arguments);
    int exportCompilation(const QStringList& arguments);
    // The store, or a message and the exit code.
    std::unique_ptr<usermarks::MarkStore> store(const ZendarcSettings& settings, int& exitCode);
    void warnOfProblems(const std::vector<usermarks::MarkProblem>& problems);
    int fail(int exitCode, const QString& message);
    int fail(int exitCode, const zendarc::Failure& failure);

    const CliContext& context_;
    QTextStream& out_;
    QTextStream& err_;
    operations::WorkQueue& queue_;
};

} // namespace cli
