// Splitting of a TwString into the pieces of a TwStringList.
#include "foundation/string/string.h"

#include "foundation/text/string_list.h"

// Both overloads walk the string once and add each piece to the list in order, leaving existing
// entries alone. A trailing separator adds no empty last piece in either. This one also skips
// leading separators but keeps inner empty pieces: ";;a;;b;" gives "a", "" and "b".
void TwString::Split(char16_t separator, TwStringList* list) const {
    if (list == nullptr) {
        return;
    }
    int position = 0;
    while (position < length && GetAt(position) == separator) {
        ++position;
    }
    int pieceStart = position;
    for (; position < length; ++position) {
        if (GetAt(position) == separator) {
            list->Add(Substring(pieceStart, position - pieceStart));
            pieceStart = position + 1;
        }
    }
    if (pieceStart < length) {
        list->Add(Substring(pieceStart, length - pieceStart));
    }
}

void TwString::Split(const TwString& separator, TwStringList* list) const {
    if (list == nullptr || IsEmpty()) {
        return;
    }
    // An empty separator would never move position forward, so the whole string becomes the single
    // piece.
    if (separator.IsEmpty()) {
        list->Add(*this);
        return;
    }
    int position = 0;
    while (position < length) {
        const int found = FindNoCase(separator, position);
        if (found < 0) {
            break;
        }
        // A leading separator does yield an empty piece here.
        list->Add(Substring(position, found - position));
        position = found + separator.GetLength();
    }
    if (position < length) {
        list->Add(Substring(position, length - position));
    }
}
