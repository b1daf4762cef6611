#pragma once
// The list of the accounts. Until the bookkeeping windows exist it holds
// only what the firm start, the main timer and saving use: the one
// instance and its changed flag (the records live in the bookings file).

namespace orv
{

class ClKonto
{
public:
    static ClKonto *adr4c();

    bool listChanged() const { return listChanged_; }
    void setListChanged(bool changed) { listChanged_ = changed; }

private:
    bool listChanged_ = false;
};

} // namespace orv
