/*
 * Writes finished workflow lines under the controller's source and converts wide log texts to the
 * Simplified Chinese code page.
 */
#include "UI/workflow_log.h"

#include "platform/text_encoding.h"

namespace ui {

void WorkflowLogLine(const std::string& text) {
  simlog::LogAssist::Get().Log(kWorkflowLogSource, __LINE__, simlog::kLogLevel, text, true);
}

std::string ChineseLogText(const wchar_t* text) {
  return platform::WideToCodePage(text, platform::kCodePageSimplifiedChinese);
}

}  // namespace ui
