#pragma once

#include "devconfig/CConfigPageBase.h"

#include <OlvarConfigTypes.h>

#include <utility>

// A page over the configuration kind Kind and the record the kind carries (KindRecord), both fixed when
// the page is compiled: the page reads and writes `record()`, and the record goes to the window as its
// bytes.
template <int Kind, typename Base = CConfigPageBase> class CConfigPage : public Base
{
    using R = typename KindRecord<Kind>::type;

public:
    template <typename... Args>
    explicit CConfigPage(QWidget* parent, Args&&... args) : Base(parent, std::forward<Args>(args)...)
    {
        this->bindRecord(Kind, int(sizeof(R)));
    }

protected:
    // The buffer is the page's own, as a pointer to it would be.
    R& record() const { return *reinterpret_cast<R*>(this->_pConfig); }
};
