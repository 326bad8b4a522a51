#pragma once

// What a screen reader hears of a text field in password mode. Qt 6.4 drops its name: the interface it
// hands the platform's bridge reads the name from the item's Accessible attached object, which answers
// nothing while `passwordEdit` is set (so "password text" with an empty name reaches the bus, whatever
// the view declares). A field that declares `screenReaderName` (its label, in the current language) and
// optionally `screenReaderLabel` (the item that shows that label) gets an interface that answers the
// name when Qt's is empty and names the label item as its Label relation ("labelled by" on the bus).
// Everything else, the password state and the hidden text included, is Qt's own interface.
namespace LabelledFieldAccessibility {

// Registers the interface factory; once is enough, more calls change nothing. Call before the first
// view is created.
void install();

} // namespace LabelledFieldAccessibility
