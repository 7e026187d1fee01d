#pragma once

#include <utility>
#include <vector>

#include <QDialog>

#include "settings/options.h"

// Edits a whole option set: one control per item, grouped by category into
// group boxes and placed in the items' columns.
class OptionDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionDialog)

public:
    explicit OptionDialog(Options &options, QWidget *parent = nullptr);

    // The control of an item, or null for kinds edited elsewhere.
    QWidget *control(const QString &key) const;

private:
    void applyControls();

    Options &m_options;
    std::vector<std::pair<OptionItem *, QWidget *>> m_controls;
};

// The first-start question where the configuration goes, for Options::setLocationChooser.
Options::LocationChoice askConfigLocation(const QString &programName);
