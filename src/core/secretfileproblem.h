#pragma once

#include <QString>

// Why a file of secrets (the API keys, the proxy password) could not be read or kept, as a value
// the window and the batch word. Nothing in it is a secret: a name at most, never a value.
struct SecretFileProblem
{
    enum class Kind : quint8 {
        None,
        OpenToOthers, // others than its owner may read or write it: ignored
        CannotRead, // systemCode, systemText
        BadLine, // line: not NAME=value, skipped
        BadSecret, // name: not a valid name, or its value has a line break
        LineBreak, // a field holds a line break
        CannotRemove,
        CannotWrite, // systemCode, systemText
    };

    Kind kind = Kind::None;
    QString path;
    int line = 0;
    QString name;
    int systemCode = 0;
    QString systemText;

    bool isNone() const { return kind == Kind::None; }
    bool operator==(const SecretFileProblem &other) const = default;
};
