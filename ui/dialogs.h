#pragma once
// Modal dialogs, and the scripted responder that answers them instead of a
// person (tests, demonstrations). With a responder set no window is shown.

#include <functional>
#include <string>

enum class DialogKind { Message, Confirm, Prompt, FileSelect };
enum class FileSelectMode { Load, Save };

// How a file dialog may be used. Cancel and making new folders are always offered.
struct FileSelectOptions {
  // Only names ending in the filter's extension ("*.ini": ".ini") are taken;
  // a name chosen without it gets it appended.
  bool restrictExtension = false;
};

// FileSelectPopup results.
enum : int {
  VAL_NO_FILE_SELECTED = 0,
  VAL_EXISTING_FILE_SELECTED = 1,
  VAL_NEW_FILE_SELECTED = 2,
};

struct DialogRequest {
  DialogKind kind = DialogKind::Message;
  std::string title;
  std::string text;         // message, question or prompt
  std::string directory;    // file selection
  std::string defaultName;  // file selection
  std::string filter;       // file selection, e.g. "*.ini"
  FileSelectMode mode = FileSelectMode::Load;
  FileSelectOptions options;  // file selection
  int maxLength = 0;          // prompt
};

struct DialogAnswer {
  int result = 0;     // what the popup call returns
  std::string value;  // prompt text or chosen path
};

using DialogResponder = std::function<DialogAnswer(const DialogRequest&)>;
// Installs a responder (an empty one removes it). Returns the previous one.
DialogResponder SetDialogResponder(DialogResponder responder);

// Shows the text; returns 0.
int MessagePopup(const std::string& title, const std::string& message);
// 1 for yes, 0 for no.
int ConfirmPopup(const std::string& title, const std::string& question);
// 0 with the answer in response (at most maxLength bytes, cut between two
// characters), -1 when cancelled.
int PromptPopup(const std::string& title, const std::string& message, std::string& response,
                int maxLength);
// VAL_NO_FILE_SELECTED when cancelled, else VAL_EXISTING_FILE_SELECTED or
// VAL_NEW_FILE_SELECTED with the full path in path.
int FileSelectPopup(const std::string& directory, const std::string& defaultName,
                    const std::string& filter, const std::string& title, FileSelectMode mode,
                    std::string& path, const FileSelectOptions& options = {});
