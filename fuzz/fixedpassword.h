#pragma once

#include <optional>

#include <QString>

#include "app/filecontainer.h"

// Gives the fuzz targets' one password once, as a user would type it.
class FixedPassword final : public PasswordSource
{
public:
    std::optional<QString> password(const QString &) override
    {
        if (m_given)
            return std::nullopt;
        m_given = true;
        return QStringLiteral("fuzz p\u00e4ssword");
    }
    void rejected(const QString &) override {}

private:
    bool m_given = false;
};
