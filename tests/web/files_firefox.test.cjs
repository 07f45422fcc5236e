// The page's files in Debian's Firefox ESR.
'use strict';
const test = require('node:test');
const { defineFileTests } = require('./page_files.cjs');

defineFileTests(test, 'firefox');
