// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMODULEWINDOW_H
#define QL_QLMODULEWINDOW_H

class QWidget;

// A module's main window as its entry points see it. The window itself is
// built elsewhere and implements this interface; a module may ask more of its
// window in an interface derived from this one.
class TQlModuleWindow
{
public:
    virtual ~TQlModuleWindow() = default;
    // The widget that is shown (an MDI child of the host's main window).
    virtual QWidget *Window() = 0;
    // Takes the texts of the current language.
    virtual void Translate() = 0;
    // The institution's name or address changed in the host's options.
    virtual void InstituteChanged() = 0;
};

#endif
