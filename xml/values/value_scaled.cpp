// The position-scaling adaptors: square and power laws over another value.
#include "xml/values/value_scaled.h"

#include "foundation/core/exception.h"

#include <algorithm>
#include <cmath>

namespace {

// A step moves the adaptor's position by one thousandth.
constexpr double PositionStepSize = 0.001;
// Code of a bad argument.
constexpr int BadArgumentCode = 2;

} // namespace

// With owns false the caller keeps innerValue alive longer than the adaptor, because the
// destructor leaves it alone and the other methods go on calling it.
TwValueScaleSqr::TwValueScaleSqr(TwValue* innerValue, bool owns)
    : inner(innerValue), ownsInner(owns) {
    // The methods below use inner without checking it, so null is refused here.
    if (inner == nullptr) {
        TwThrow("A scaled value needs a value to scale.", BadArgumentCode);
    }
}

// The raw pointer goes to the other constructor first and is released only afterwards: if that
// constructor throws, the unique_ptr still has charge of the pointer.
TwValueScaleSqr::TwValueScaleSqr(std::unique_ptr<TwValue> innerValue)
    : TwValueScaleSqr(innerValue.get(), true) {
    (void)innerValue.release();
}

TwValueScaleSqr::~TwValueScaleSqr() {
    if (ownsInner) {
        delete inner;
    }
    inner = nullptr;
}

// Position 0.5 becomes 0.25 and 0.1 becomes 0.01, so the low end of the inner range gets more of
// the adaptor's travel. An override needs a matching FromInnerPosition, since Step goes through
// both.
double TwValueScaleSqr::ToInnerPosition(double position) const {
    return position * position;
}

double TwValueScaleSqr::FromInnerPosition(double innerPosition) const {
    return std::sqrt(innerPosition);
}

TwString TwValueScaleSqr::GetText() const {
    return inner->GetText();
}

void TwValueScaleSqr::SetText(const TwString& text) {
    inner->SetText(text);
}

bool TwValueScaleSqr::Reset() {
    return inner->Reset();
}

bool TwValueScaleSqr::Store(TwXMLItem& item) {
    return inner->Store(item);
}

void TwValueScaleSqr::Load(TwXMLItem& item) {
    inner->Load(item);
}

void TwValueScaleSqr::LoadAttributes(TwXMLItem& item) {
    inner->LoadAttributes(item);
}

TwString TwValueScaleSqr::GetDisplayText() const {
    return inner->GetDisplayText();
}

TwString TwValueScaleSqr::FormatText() const {
    return inner->GetDisplayText();
}

TwContentRef TwValueScaleSqr::GetContent() const {
    return TwContentRef::FromText(inner->GetDisplayText(), ContentLayout);
}

// Uses the same conversion as SetPosition, so the content given for a position belongs to the
// inner position that setting it would ask for.
TwContentRef TwValueScaleSqr::GetContentAt(double position) const {
    return inner->GetContentAt(ToInnerPosition(position));
}

bool TwValueScaleSqr::SetDisplayText(const TwString& text) {
    return inner->SetDisplayText(text);
}

bool TwValueScaleSqr::ParseText(const TwString& text) {
    return inner->SetDisplayText(text);
}

void TwValueScaleSqr::Validate() {
    inner->Validate();
}

// Counts in the inner value's own increments; the position law plays no part here, unlike in Step.
bool TwValueScaleSqr::Increment(int count, int level) {
    return inner->Increment(count, level);
}

// With the inner position at 0.25 the adaptor stands at 0.5; a count of 100 moves it to 0.6 and
// the inner value to 0.36. The clamp keeps large counts within the range.
bool TwValueScaleSqr::Step(int count) {
    const double position =
        std::clamp(GetPosition() + static_cast<double>(count) * PositionStepSize, 0.0, 1.0);
    return SetPosition(position);
}

double TwValueScaleSqr::GetPosition() const {
    return FromInnerPosition(inner->GetPosition());
}

bool TwValueScaleSqr::SetPosition(double position) {
    return inner->SetPosition(ToInnerPosition(position));
}

int TwValueScaleSqr::GetItemCount() const {
    return inner->GetItemCount();
}

TwContentRef TwValueScaleSqr::GetItemContent(int index) const {
    return inner->GetItemContent(index);
}

int TwValueScaleSqr::GetMenuColumns() const {
    return 0;
}

bool TwValueScaleSqr::SetItemIndex(int index) {
    return inner->SetItemIndex(index);
}

template <int N>
double TwValueScalePower<N>::ToInnerPosition(double position) const {
    double result = 1.0;
    for (int i = 0; i < N; ++i) {
        result *= position;
    }
    return result;
}

// The division is done in double: for N = 4 the exponent is 0.25, which takes 0.0625 back to 0.5.
template <int N>
double TwValueScalePower<N>::FromInnerPosition(double innerPosition) const {
    return std::pow(innerPosition, 1.0 / N);
}

// The member bodies are visible in this file only, so another exponent needs its own instantiation
// here.
template class TwValueScalePower<4>;
