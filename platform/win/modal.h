// Modal dialogs of the layer (message boxes, file dialogs, the compressor chooser, dialogs from
// templates) and the loop that runs them. Internal to the platform layer.
//
// A modal describes what it shows and offers the actions a user takes in it, so that someone
// other than the user (the tests' script, through ModalDriver) can tell modals apart and answer
// them. Production registers no driver: every modal waits for the user.
#pragma once

#include <functional>
#include <string>

#include "win/types.h"

class QDialog;

namespace platform::win {

enum class ModalKind { Message, FileDialog, Compressor, Dialog };  // Message: a message box

// What a modal shows.
struct ModalDescription {
  ModalKind kind = ModalKind::Dialog;
  std::string title;
  std::string text;    // message boxes: the message; file dialogs: the filter; the chooser: what it offers
  unsigned style = 0;  // message boxes: the MB_* flags; file dialogs: the OFN_* flags
};

class Modal {
 public:
  virtual QDialog& dialog() = 0;
  virtual ModalDescription description() const = 0;
  // Presses the button with this command id (IDOK, IDCANCEL, IDYES, IDNO...) as a user does.
  virtual void press(int id) = 0;

 protected:
  ~Modal() = default;
};

// A file dialog: the name box takes a path.
class FileModal : public Modal {
 public:
  virtual void enterName(const std::string& path) = 0;

 protected:
  ~FileModal() = default;
};

// The compressor chooser: a compressor (by its four-character code) and its settings are picked.
class CompressorModal : public Modal {
 public:
  virtual void pick(DWORD handler, LONG quality, LONG keyFrameEvery, LONG dataRateKB) = 0;

 protected:
  ~CompressorModal() = default;
};

// A dialog from a template: text is typed into its controls by id.
class TemplateModal : public Modal {
 public:
  virtual void typeInto(int controlId, const std::string& text) = 0;

 protected:
  ~TemplateModal() = default;
};

// Runs the modal over owner (may be NULL: no owner, nothing disabled). The owner's top-level
// window is disabled while it runs; paints and timer ticks go on meanwhile. Returns the dialog's
// result.
int runModal(Modal& modal, HWND owner);

// Someone other than the user who answers modals. opened() is called once the modal is shown;
// it returns false to leave the modal to the user, or answers it and returns true once the
// modal has ended (open() says whether it is still open; a modal left open is cancelled).
// closed() follows with the result; modals nest, so calls pair up innermost first.
class ModalDriver {
 public:
  virtual bool opened(Modal& modal, HWND owner, bool ownerDisabled, const std::function<bool()>& open) = 0;
  virtual void closed(int result) = 0;

 protected:
  ~ModalDriver() = default;
};
// NULL (as in production) leaves every modal to the user.
void setModalDriver(ModalDriver* driver);

}  // namespace platform::win
