<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="eo">
<context>
    <name>ActionTable</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Dosiero</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nova</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Krei novan dokumenton (butono)</translation>
    </message>
</context>
<context>
    <name>MenuHelp</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nova</translation>
    </message>
    <message>
        <source>Create a new document</source>
        <translation>Krei novan dokumenton (menuo)</translation>
    </message>
</context>
<context>
    <name>frmMDI</name>
    <message>
        <source>No open documents !</source>
        <translation>Neniu dokumento estas malfermita !</translation>
    </message>
</context>
<context>
    <name>frmMsgBox</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Bone</translation>
    </message>
</context>
<context>
    <name>frmGoTo</name>
    <message>
        <source>Go To...</source>
        <translation>Iri al...</translation>
    </message>
</context>
</TS>
