// Internet shortcuts and desktop entries.
#include "streams/shortcut.h"

#include "streams/file_operations.h"
#include "streams/path.h"
#include "streams/std_file_stream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const LinkPattern = "Could not create file link at \"{0}\" to \"{1}\".";

// Desktop entries are made executable: desktops start only entries marked so.
constexpr mode_t DesktopEntryMode = 0755;

void AppendUnit(TwString& text, char16_t unit) {
    text.AppendChars(&unit, 1);
}

// A value of type string: backslash, line breaks and tabs escaped, a leading blank as "\s".
TwString EscapeValue(const TwString& value) {
    TwString result;
    for (int index = 0; index < value.GetLength(); ++index) {
        const char16_t unit = value.GetAt(index);
        switch (unit) {
        case u'\\':
            result.AppendLiteral("\\\\");
            break;
        case u'\n':
            result.AppendLiteral("\\n");
            break;
        case u'\r':
            result.AppendLiteral("\\r");
            break;
        case u'\t':
            result.AppendLiteral("\\t");
            break;
        case u' ':
            if (index == 0) {
                result.AppendLiteral("\\s");
            } else {
                AppendUnit(result, unit);
            }
            break;
        default:
            AppendUnit(result, unit);
        }
    }
    return result;
}

bool IsReservedInExec(char16_t unit) {
    switch (unit) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'"':
    case u'\'':
    case u'\\':
    case u'>':
    case u'<':
    case u'~':
    case u'|':
    case u'&':
    case u';':
    case u'$':
    case u'*':
    case u'?':
    case u'#':
    case u'(':
    case u')':
    case u'`':
        return true;
    default:
        return false;
    }
}

// The program of an Exec line: quoted when it holds a reserved character (inside the quotes
// ", `, $ and \ take a backslash), "%" doubled.
TwString QuoteProgram(const TwString& program) {
    bool needsQuotes = false;
    for (int index = 0; index < program.GetLength(); ++index) {
        needsQuotes = needsQuotes || IsReservedInExec(program.GetAt(index));
    }
    TwString result;
    if (needsQuotes) {
        AppendUnit(result, u'"');
    }
    for (int index = 0; index < program.GetLength(); ++index) {
        const char16_t unit = program.GetAt(index);
        if (needsQuotes && (unit == u'"' || unit == u'`' || unit == u'$' || unit == u'\\')) {
            AppendUnit(result, u'\\');
        }
        AppendUnit(result, unit);
        if (unit == u'%') {
            AppendUnit(result, u'%');
        }
    }
    if (needsQuotes) {
        AppendUnit(result, u'"');
    }
    return result;
}

TwString DoublePercentSigns(const TwString& text) {
    TwString result = text;
    result.ReplaceChar(u'%', TwString("%%"));
    return result;
}

// "file://" and the absolute path, bytes other than unreserved ones and "/" as %XX.
TwString FileAddress(const TwString& path) {
    static const char hexDigits[] = "0123456789ABCDEF";
    const TwCharBuffer bytes = GetFullPath(path).ToUTF8(false);
    TwString result("file://");
    const auto* data = static_cast<const unsigned char*>(bytes.GetData());
    for (int index = 0; index < bytes.GetSize(); ++index) {
        const unsigned char byte = data[index];
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                           byte == '_' || byte == '~' || byte == '/';
        if (plain) {
            AppendUnit(result, byte);
        } else {
            const char16_t escaped[3] = {u'%', static_cast<char16_t>(hexDigits[byte >> 4]),
                                         static_cast<char16_t>(hexDigits[byte & 0x0F])};
            result.AppendChars(escaped, 3);
        }
    }
    return result;
}

// A program is a regular executable file; a target that does not exist yet counts as one.
bool IsProgram(const TwString& target) {
    const TwCharBuffer native = ToNativePath(target);
    struct stat status {};
    if (::stat(native.GetChars(), &status) != 0) {
        return true;
    }
    return S_ISREG(status.st_mode) && ::access(native.GetChars(), X_OK) == 0;
}

void AppendLine(TwString& text, const char* key, const TwString& value) {
    text.AppendLiteral(key);
    text.Append(value);
    text.AppendLineBreak();
}

void WriteDesktopEntry(const TwString& file, const TwString& text, const TwString& linkPath,
                       const TwString& target) {
    const TwCharBuffer native = ToNativePath(file);
    const TwCharBuffer bytes = text.ToUTF8(false);
    const int handle = ::open(
        native.GetChars(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, DesktopEntryMode);
    if (handle < 0) {
        ThrowFileSystemError(LinkPattern, errno, linkPath, target);
    }
    const auto* data = static_cast<const char*>(bytes.GetData());
    int written = 0;
    int error = 0;
    while (written < bytes.GetSize()) {
        const ssize_t put =
            ::write(handle, data + written, static_cast<std::size_t>(bytes.GetSize() - written));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        written += static_cast<int>(put);
    }
    if (error == 0 && ::fchmod(handle, DesktopEntryMode) != 0) {
        error = errno;
    }
    if (::close(handle) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        ThrowFileSystemError(LinkPattern, error, linkPath, target);
    }
}

} // namespace

TwString BuildDesktopEntry(const TwString& target, const TwString& linkPath,
                           const TwString& arguments, const TwString& description) {
    TwString text("[Desktop Entry]\n");
    const bool program = IsProgram(target);
    AppendLine(text, "Type=", TwString(program ? "Application" : "Link"));
    AppendLine(text, "Name=", EscapeValue(GetFileName(linkPath)));
    AppendLine(text, "Comment=", EscapeValue(description.IsEmpty() ? target : description));
    if (program) {
        TwString command = QuoteProgram(target);
        if (!arguments.IsEmpty()) {
            command.AppendLiteral(" ");
            command.Append(DoublePercentSigns(arguments));
        }
        AppendLine(text, "Exec=", EscapeValue(command));
        const TwString folder = GetPathDirectory(target);
        if (!folder.IsEmpty()) {
            AppendLine(text, "Path=", EscapeValue(folder));
        }
        AppendLine(text, "Terminal=", TwString("false"));
    } else {
        AppendLine(text, "URL=", EscapeValue(FileAddress(target)));
    }
    return text;
}

void CreateFileLink(const TwString& target, const TwString& linkPath, const TwString& arguments,
                    const TwString& description) {
    if (target.FindNoCase(TwString("://")) >= 0) {
        TwStdFileStream stream(linkPath.Concat(TwString(".url")),
                               TwStdFileStream::Mode::Write | TwStdFileStream::Mode::Create);
        stream.WriteLine(TwString("[InternetShortcut]"));
        stream.WriteLine(ConcatLiteral("URL=", target));
        stream.Close();
        return;
    }
    WriteDesktopEntry(linkPath.Concat(TwString(".desktop")),
                      BuildDesktopEntry(target, linkPath, arguments, description), linkPath,
                      target);
}

void CreateWebLink(const TwString& address, const TwString& linkPath, const TwString& description) {
    TwString text("[Desktop Entry]\n");
    AppendLine(text, "Type=", TwString("Link"));
    AppendLine(text, "Name=", EscapeValue(GetFileName(linkPath)));
    AppendLine(text, "Comment=", EscapeValue(description.IsEmpty() ? address : description));
    AppendLine(text, "URL=", EscapeValue(address));
    WriteDesktopEntry(linkPath.Concat(TwString(".desktop")), text, linkPath, address);
}

void RemoveFileLink(const TwString& linkPath) {
    const TwString internetShortcut = linkPath.Concat(TwString(".url"));
    if (PathExists(internetShortcut)) {
        RemoveFile(internetShortcut);
    } else {
        RemoveFile(linkPath.Concat(TwString(".desktop")));
    }
}
