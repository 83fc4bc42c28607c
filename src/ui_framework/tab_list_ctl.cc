/*
 * Builds the tabs of a tab list from its child elements. It switches the checked tab and the
 * visible page together when a tab is activated.
 */
#include "ui_framework/tab_list_ctl.h"

#include <tinyxml.h>

#include "ui_framework/tab_ctl.h"

CTabListCtl::CTabListCtl(platform::HWND owner, bool layered) : CPanelCtl(owner, layered) {
  kind_name_.clear();
}

void CTabListCtl::ParseXml(const TiXmlElement* element) {
  ParseCommon(element);
  // The list takes the owner before any tab is added. Each tab gets the same owner and layering,
  // with this list as its tab list.
  list_.set_owner(owner_);
  for (const TiXmlElement* child = element ? element->FirstChildElement() : nullptr; child;
       child = child->NextSiblingElement()) {
    if (child->ValueStr() != "tab") {
      continue;
    }
    auto tab = std::make_unique<CTabCtl>(owner_, layered_, this);
    tab->ParseXml(child);
    list_.Add(std::move(tab));
  }
}

void CTabListCtl::Draw(cairo_t* dc) {
  if (visible_) {
    list_.DispatchDraw(dc);
  }
}

void CTabListCtl::BindPage(const std::wstring& tab_id, CBaseElementCtl* page) {
  // Binding an id again replaces its earlier page.
  pages_[tab_id] = page;
}

void CTabListCtl::ActivateTab(const std::wstring& id) {
  for (size_t i = 0; i < list_.size(); ++i) {
    if (auto* tab = dynamic_cast<CTabCtl*>(list_.at(i))) {
      // Every tab is re-evaluated: only tabs whose id equals id end up checked, so an unknown id
      // unchecks them all.
      tab->SetChecked(tab->GetId() == id);
    }
  }
  for (const auto& [tab_id, page] : pages_) {
    // Null pages are skipped. Each bound page is shown or hidden, so an unknown id hides every
    // page.
    if (page) {
      page->Show(tab_id == id);
    }
  }
}
