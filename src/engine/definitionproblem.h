#pragma once

#include <QByteArray>
#include <QString>

// Why a file of service definitions was not taken, as a value the window and the batch word: the
// file, the kind (0: the file as a whole), the field and the rule the value broke.
struct DefinitionProblem
{
    enum class Rule {
        None,
        NotText,
        NotGbk,
        NotAsciiWord,
        NotAscii,
        NotTextList,
        EmptyText,
        NotCountMarkers,
        NotPage,
        PageNotAscii,
        NotNonEmptyText,
        NotReader,
        NotBool,
        NotEncoding,
        NotStatuses,
        NotPathList,
        NotSlashPaths,
        NotRetired,
        NotMethod,
        NotHeaderLines,
        NotHeaderList,
        NotPointer,
        NotApiErrors,
        LeavesHost,
        ResultLeavesHost,
        BadSecretName,
        JsonNeedsPointer,
        JsonNeedsQuery,
        MarkersNeedCounts,
        NeedsQuery,
        UnknownHost,
        ResultUnknownHost,
        AutoNeedsProbe,
        NotKindList,
        NoKind,
        KindTwice,
        UnknownField,
        Missing,
        NotJson,
        CannotOpen,
    };

    Rule rule = Rule::None;
    QString file;
    int kind = 0;
    QByteArray field;
    // UnknownHost: the hosts/ keys; NotJson: the parser's text; CannotOpen: the system's text.
    QString detail;
    qint64 offset = 0; // NotJson: the byte
    int systemCode = 0; // CannotOpen: the error number

    bool isNone() const { return rule == Rule::None; }
};
