// Modal dialogs, answered by the scripted responder when one is set.

#include "ui/dialogs.h"

#include "ui/events.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// Shows message, question, text and file dialogs, or hands them to a responder function that
// answers in the operator's place. Every popup keeps the same order: once termination is requested
// it returns its negative or empty answer without asking, then a responder is consulted if one is
// set, and only then does a modal Qt dialog open. The responder is a single shared object,
// replaced through SetDialogResponder. Answers from either source pass through the same length
// limit and file extension steps.
DialogResponder& Responder() {
  static DialogResponder responder;
  return responder;
}

// With no active window this is null, and the dialog opens without a parent.
QWidget* DialogParent() {
  return QApplication::activeWindow();
}

// Fills in what all kinds have in common; the prompt and file popups add their own fields
// afterwards.
DialogRequest Request(DialogKind kind, const std::string& title, const std::string& text) {
  DialogRequest request;
  request.kind = kind;
  request.title = title;
  request.text = text;
  return request;
}

// ".ini" for the filter "*.ini"; empty when the filter names no single extension.
QString FilterExtension(const std::string& filter) {
  const QString f = QString::fromStdString(filter).trimmed();
  // At least one character has to follow "*.", so "*." alone names no extension.
  if (!f.startsWith(QStringLiteral("*.")) || f.size() < 3) return {};
  const QString extension = f.mid(1);
  // These characters mean a pattern or a list: "*.*" and "*.ini;*.txt" both give an empty result,
  // while "*.tar.gz" gives ".tar.gz".
  if (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')) ||
      extension.contains(QLatin1Char(' ')) || extension.contains(QLatin1Char(';'))) {
    return {};
  }
  return extension;
}

}  // namespace

// Returns the former responder so that the caller can put it back. An empty one brings the real
// dialogs back.
DialogResponder SetDialogResponder(DialogResponder responder) {
  DialogResponder previous = std::move(Responder());
  Responder() = std::move(responder);
  return previous;
}

int MessagePopup(const std::string& title, const std::string& message) {
  if (TerminationRequested()) return 0;
  if (Responder()) {
    Responder()(Request(DialogKind::Message, title, message));
    return 0;
  }
  QMessageBox::information(DialogParent(), QString::fromStdString(title),
                           QString::fromStdString(message));
  return 0;
}

int ConfirmPopup(const std::string& title, const std::string& question) {
  // Asked to end: every question counts as answered no.
  if (TerminationRequested()) return 0;
  if (Responder())
    return Responder()(Request(DialogKind::Confirm, title, question)).result == 1 ? 1 : 0;
  const auto answer =
      QMessageBox::question(DialogParent(), QString::fromStdString(title),
                            QString::fromStdString(question), QMessageBox::Yes | QMessageBox::No);
  return answer == QMessageBox::Yes ? 1 : 0;
}

// Returns 0 with the text in response, or -1 on cancel, in which case response keeps its old
// content. maxLength counts UTF-8 bytes, and a negative one sets no limit.
int PromptPopup(const std::string& title, const std::string& message, std::string& response,
                int maxLength) {
  if (TerminationRequested()) return -1;
  std::string text;
  bool ok = false;
  if (Responder()) {
    DialogRequest request = Request(DialogKind::Prompt, title, message);
    request.maxLength = maxLength;
    const DialogAnswer answer = Responder()(request);
    // An empty text with a result of 0 or more is a valid answer, not a cancel.
    ok = answer.result >= 0;
    text = answer.value;
  } else {
    text = QInputDialog::getText(DialogParent(), QString::fromStdString(title),
                                 QString::fromStdString(message), QLineEdit::Normal, QString(), &ok)
               .toStdString();
  }
  if (!ok) return -1;
  // Example: "aé" has 3 bytes. With a limit of 2 the cut would fall on the second byte of "é", so
  // it moves back to 1 and "a" remains.
  if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)) {
    // Cut before the character that does not fit whole, never inside it (UTF-8).
    std::size_t cut = static_cast<std::size_t>(maxLength);
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  response = text;
  return 0;
}

// The return value tells whether a file was chosen and whether it already exists; path is written
// only when one was chosen.
int FileSelectPopup(const std::string& directory, const std::string& defaultName,
                    const std::string& filter, const std::string& title, FileSelectMode mode,
                    std::string& path, const FileSelectOptions& options) {
  if (TerminationRequested()) return VAL_NO_FILE_SELECTED;
  // Stays empty unless the option is on and the filter names a single extension; an empty one
  // switches off the restriction in both places below.
  const QString extension = options.restrictExtension ? FilterExtension(filter) : QString();
  QString chosen;
  if (Responder()) {
    DialogRequest request = Request(DialogKind::FileSelect, title, {});
    request.directory = directory;
    request.defaultName = defaultName;
    request.filter = filter;
    request.mode = mode;
    request.options = options;
    const DialogAnswer answer = Responder()(request);
    // An empty path counts as no choice, whatever the result says.
    if (answer.result == VAL_NO_FILE_SELECTED || answer.value.empty()) return VAL_NO_FILE_SELECTED;
    chosen = QString::fromStdString(answer.value);
  } else {
    const QString dir = QString::fromStdString(directory);
    const QString start =
        defaultName.empty() ? dir : dir + '/' + QString::fromStdString(defaultName);
    QString qtFilter;
    if (!filter.empty()) {
      // Qt expects the patterns in brackets and separates filters by two semicolons. The entry for
      // all files is offered only when no extension is enforced.
      qtFilter = QStringLiteral("(%1)").arg(QString::fromStdString(filter));
      if (extension.isEmpty()) qtFilter += QStringLiteral(";;All files (*)");
    }
    // The save dialog does not ask about overwriting; the caller learns of an existing file from
    // the return value.
    chosen =
        mode == FileSelectMode::Save
            ? QFileDialog::getSaveFileName(DialogParent(), QString::fromStdString(title), start,
                                           qtFilter, nullptr, QFileDialog::DontConfirmOverwrite)
            : QFileDialog::getOpenFileName(DialogParent(), QString::fromStdString(title), start,
                                           qtFilter);
    if (chosen.isEmpty()) return VAL_NO_FILE_SELECTED;
  }
  // "data" becomes "data.ini" and "data.INI" stays, but "data.txt" becomes "data.txt.ini", since
  // the old ending is not replaced.
  if (!extension.isEmpty() && !chosen.endsWith(extension, Qt::CaseInsensitive)) {
    chosen += extension;
  }
  path = chosen.toStdString();
  // Checked after the extension is added, so that the answer is about the path actually returned.
  return QFileInfo::exists(chosen) ? VAL_EXISTING_FILE_SELECTED : VAL_NEW_FILE_SELECTED;
}
