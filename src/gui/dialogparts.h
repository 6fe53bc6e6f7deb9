#pragma once

class QDialog;
class QDialogButtonBox;
class QLabel;
class QString;
class QWidget;

// What the dialogs share: "确定" and "取消" wired to accept and reject, and the red line that
// says why OK cannot take what was entered (hidden until then).
class DialogParts
{
public:
    static QDialogButtonBox *okCancel(QDialog *dialog);
    static QLabel *problemLabel(QWidget *parent, const QString &objectName);
};
