// TwValueScaleSqr and TwValueScalePower: adaptors that move another value's position along a
// square or power law, leaving its number, texts and storage to the wrapped value.
#pragma once

#include "xml/values/value.h"

#include <memory>

// Passes every operation on to the inner value except the position ones: with p the adaptor's
// position and q the inner one, q = p^2 and p = sqrt(q). Step moves the adaptor's own position
// by count thousandths. The adaptor's converter is never consulted (the inner one applies);
// Store, Load and LoadAttributes act on the inner value and so use its name.
class TwValueScaleSqr : public TwValue {
public:
    // Wraps the inner value, deleting it on destruction when ownsInner is set. A null inner
    // value throws TwException (code 2).
    TwValueScaleSqr(TwValue* inner, bool ownsInner);
    // Wraps and owns the inner value.
    explicit TwValueScaleSqr(std::unique_ptr<TwValue> inner);
    ~TwValueScaleSqr() override;

    TwString GetText() const override;
    void SetText(const TwString& text) override;
    bool Reset() override;
    bool Store(TwXMLItem& item) override;
    void Load(TwXMLItem& item) override;
    void LoadAttributes(TwXMLItem& item) override;
    TwString GetDisplayText() const override;
    // The inner value's display text.
    TwString FormatText() const override;
    TwContentRef GetContent() const override;
    // The inner content at the inner position of p.
    TwContentRef GetContentAt(double position) const override;
    bool SetDisplayText(const TwString& text) override;
    // The inner SetDisplayText.
    bool ParseText(const TwString& text) override;
    void Validate() override;
    bool Increment(int count, int level) override;
    // SetPosition with GetPosition + count x 0.001, limited to 0 to 1.
    bool Step(int count) override;
    double GetPosition() const override;
    bool SetPosition(double position) override;
    int GetItemCount() const override;
    TwContentRef GetItemContent(int index) const override;
    int GetMenuColumns() const override;
    bool SetItemIndex(int index) override;

    TwValue& GetInner() const noexcept { return *inner; }
    bool OwnsInner() const noexcept { return ownsInner; }

protected:
    // The inner position of an adaptor position, and back.
    virtual double ToInnerPosition(double position) const;
    virtual double FromInnerPosition(double innerPosition) const;

private:
    TwValue* inner;
    bool ownsInner;
};

// The same adaptor along q = p^N, p = q^(1/N); the system uses N = 4.
template <int N>
class TwValueScalePower : public TwValueScaleSqr {
public:
    static_assert(N > 0, "the power law needs a positive exponent");

    using TwValueScaleSqr::TwValueScaleSqr;

protected:
    double ToInnerPosition(double position) const override;
    double FromInnerPosition(double innerPosition) const override;
};

extern template class TwValueScalePower<4>;
