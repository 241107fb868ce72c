// The platform's exceptions, each carrying the platform's message text.
#pragma once

#include "platform/types.h"

#include <stdexcept>

class Exception : public std::runtime_error {
public:
    explicit Exception(const AnsiString& Message)
        : std::runtime_error(Message)
    {
    }
    AnsiString Message() const { return what(); }
};

// Stream format errors: "Invalid stream format", "Class %s not found", unknown property...
class EReadError : public Exception {
public:
    using Exception::Exception;
};
// A read past the end of a stream.
class EStreamReadError : public EReadError {
public:
    EStreamReadError()
        : EReadError("Stream read error")
    {
    }
};
class EClassNotFound : public EReadError {
public:
    using EReadError::EReadError;
};
class EWriteError : public Exception {
public:
    using Exception::Exception;
};
// "Cannot create file %s", "Cannot open file %s".
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EComponentError : public Exception {
public:
    using Exception::Exception;
};
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Substitutes each %s in turn (the only directive these messages use).
template <typename... Args> AnsiString Format(const AnsiString& Pattern, const Args&... args)
{
    AnsiString values[] = { AnsiString(args)... };
    AnsiString out;
    size_t next = 0;
    for (size_t i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == '%' && i + 1 < Pattern.size() && Pattern[i + 1] == 's'
            && next < sizeof...(args)) {
            out += values[next++];
            ++i;
        } else {
            out += Pattern[i];
        }
    }
    return out;
}
