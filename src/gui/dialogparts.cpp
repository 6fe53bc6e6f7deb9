/*
 * Builds widgets that dialogs share, with fixed object names on the buttons and a caller's name on
 * the label. The parent passed in owns what is returned, so callers must not delete it separately.
 */
#include "gui/dialogparts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

QDialogButtonBox *DialogParts::okCancel(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // The standard buttons exist because they were requested in the constructor, so button() does
    // not return null here.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QCoreApplication::translate("DialogParts", "确定"));
    ok->setObjectName(QStringLiteral("okButton"));
    QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    cancel->setText(QCoreApplication::translate("DialogParts", "取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // accept() is virtual: a dialog that checks its fields first gets its own.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// Starts hidden: the caller sets the text and shows the label once there is a problem to report.
QLabel *DialogParts::problemLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b00020;"));
    label->hide();
    return label;
}
