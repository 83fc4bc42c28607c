// The log statement of the installer workflow: every line of the main window's controller and of
// the steps it drives names the controller's source, "UI\UIMainWindowEx", whichever file holds the
// step.
//
//   WORKFLOW_LOG(true, "Check Authority!");
//   WORKFLOW_LOG(app::GetRunSettings().debug, "Custom install path：%s", path.c_str());
//
// Thread: any (the log hands the line over to its own thread).
#ifndef UI_WORKFLOW_LOG_H_
#define UI_WORKFLOW_LOG_H_

#include <string>

#include "app/log_assist.h"

namespace ui {

inline constexpr char kWorkflowLogSource[] = "UI\\UIMainWindowEx";

// One finished line from the workflow's source (for callers that hold a formatted text).
void WorkflowLogLine(const std::string& text);

// A fixed text of the log kept in the Chinese code page (GBK), written byte for byte: the lines with
// Chinese words or full-width punctuation ("Install Path Before：%s").
std::string ChineseLogText(const wchar_t* text);

}  // namespace ui

#define WORKFLOW_LOG(enabled, ...)                                                        \
  ::simlog::LogAssist::Get().Log(::ui::kWorkflowLogSource, __LINE__, ::simlog::kLogLevel, \
                                 ::simlog::LogFormat(__VA_ARGS__), (enabled))

#endif  // UI_WORKFLOW_LOG_H_
