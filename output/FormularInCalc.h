#pragma once
// The document window that is rebuilding its output rows at this moment,
// if any. An error box shown in the middle of that work first asks the
// window to redraw its table, so that a half-built table does not stay on
// screen behind the box (the entry point hands redrawFormularInCalc to
// setErrorBoxRedrawHook).

namespace orv {

// What a document window offers while it calculates.
class FormularTable {
public:
    virtual ~FormularTable() = default;
    virtual void redrawTable() = 0;
};

FormularTable *formularInCalc();
void setFormularInCalc(FormularTable *window);

// Sends redrawTable to the window being calculated; nothing without one.
void redrawFormularInCalc();

// Marks a window as calculating for the lifetime of the scope.
class FormularCalcScope {
public:
    explicit FormularCalcScope(FormularTable *window) : previous_(formularInCalc()) { setFormularInCalc(window); }
    ~FormularCalcScope() { setFormularInCalc(previous_); }
    FormularCalcScope(const FormularCalcScope &) = delete;
    FormularCalcScope &operator=(const FormularCalcScope &) = delete;

private:
    FormularTable *previous_;
};

} // namespace orv
