// Run-time classes and the root object: each class that declares itself dynamic has one record
// naming it and its base, and a dynamically creatable class can be made from that record alone.
// The document template creates the document, frame and view this way.
#pragma once

#include <new>

#include "win/types.h"

class CArchive;
class CObject;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  CRuntimeClass* (*m_pfnGetBaseClass)();
  CObject* (*m_pfnCreateObject)();  // NULL: the class cannot be created dynamically

  // A new object of the class, or NULL when the class is not creatable or allocation failed.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  // The record of a creatable class registered under this name, or NULL.
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
};

// Registers a class record by name at static initialisation.
struct AFX_CLASSINIT {
  explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

#define DECLARE_DYNAMIC(class_name)     \
 public:                                \
  static CRuntimeClass* GetThisClass(); \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, pfnNew)                                               \
  CRuntimeClass* class_name::GetThisClass() {                                                                         \
    static CRuntimeClass record = {#class_name, static_cast<int>(sizeof(class_name)), &base_class_name::GetThisClass, \
                                   pfnNew};                                                                           \
    return &record;                                                                                                   \
  }                                                                                                                   \
  CRuntimeClass* class_name::GetRuntimeClass() const { return class_name::GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                             \
  CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }      \
  AFX_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, &class_name::CreateObject) \
  static const AFX_CLASSINIT _init_##class_name(class_name::GetThisClass());

class CObject {
 public:
  virtual ~CObject() = default;
  static CRuntimeClass* GetThisClass();
  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  // Writes the object into the archive or reads it back; nothing by default.
  virtual void Serialize(CArchive& ar);

 protected:
  CObject() = default;

 public:
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;
};
