/*
 * Builds the session's five procedure objects, each later one taking references to earlier ones:
 * the closer uses the store and commands, the drops use the commands, and the command line uses
 * store, commands and drops.
 */
#include "job_session.h"

namespace corvane {

// The initializers follow the header's member order, so every member passed on is already
// constructed.
JobSession::JobSession(const ApplicationState& app, const SettingsState& prefs, JobState& job,
                       JobModel& model, CommandSurface& surface, Prompt& prompt, QWidget* owner,
                       Seams seams)
    : commands_(job, model, surface, std::move(seams.selectedRow)),
      store_(app, job, model, surface, prompt, owner),
      closer_(prefs, job, model, surface, prompt, owner, store_, commands_,
              std::move(seams.askJobName)),
      drops_(model, prompt, owner, commands_, std::move(seams.selectRow),
             std::move(seams.addFolder)),
      command_line_(app, job, store_, commands_, drops_) {}

}  // namespace corvane
