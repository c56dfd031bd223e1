#pragma once
// Return in a dialog clicks only the button the dialog made its default on purpose (its OK, where
// Enter means OK). Qt would otherwise make the first push button of the focus order, or any push
// button that once had the focus, the button a Return in an edit box clicks. Return on a push
// button that has the focus still clicks that button.
class QDialog;

namespace ledshow {

// Call once the dialog's buttons exist; the default button, if any, must already be set.
void settleReturnKey(QDialog& dialog);

}  // namespace ledshow
