#pragma once

#include <QString>

// Why a text is not a proxy URL, or a file not a proxy list. The batch and the window word it
// each in their own language; nothing in it is a password.
struct ProxyProblem
{
    enum class Code {
        NoUrl,
        BadScheme, // value: the scheme
        HasPath,
        NoClosingBracket,
        NoColonBeforePort,
        NoHost,
        NoPort,
        BadPort, // value: the port text
        BadHost, // value: the host
        PasswordWithoutUser,
        ListUnreadable, // systemText: why
        ListEmpty,
        NoListFile, // a list was chosen but no file named
    };

    Code code = Code::NoUrl;
    QString url; // the URL in question as shown, without its password; empty for none
    QString value;
    QString path; // the list file, for a list's problems
    int line = 0; // the list's line (from 1) of a URL problem; 0 for none
    QString systemText;
};
