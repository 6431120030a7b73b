#pragma once

#include "devconfig/CConfigPageBase.h"

#include <OlvarConfigTypes.h>

#include <utility>

// A page over the record R of configuration kind Kind, both fixed when the page is compiled: the page
// reads and writes `record()`, and the record goes to the window as the bytes of R.
template <typename R, int Kind, typename Base = CConfigPageBase> class CConfigPage : public Base
{
    static_assert(olvarConfigRecordSize(Kind) == int(sizeof(R)), "the kind carries another record");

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
