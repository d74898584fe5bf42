import { registerFieldType } from '../fieldTypeRegistry';
import { booleanType, enumType, multiselectType, selectType, stringArrayType } from './choiceTypes';
import { dateType, datetimeType } from './dateTypes';
import { currencyType, decimalType, moneyType, numberType } from './numericTypes';
import {
  arrayType,
  embeddedArrayType,
  embeddedAssetCollectionType,
  embeddedCollectionType,
  objectType,
} from './structuredTypes';
import {
  assetPickerType,
  assetType,
  emailType,
  phoneType,
  referenceType,
  richtextType,
  secretType,
  selectFromFlowType,
  stringType,
  textType,
} from './textTypes';

/** In the order the registry lists them. */
export const BUILTIN_FIELD_TYPES = [
  stringType,
  emailType,
  phoneType,
  numberType,
  decimalType,
  currencyType,
  moneyType,
  dateType,
  datetimeType,
  booleanType,
  enumType,
  textType,
  richtextType,
  objectType,
  arrayType,
  selectType,
  selectFromFlowType,
  referenceType,
  multiselectType,
  embeddedArrayType,
  embeddedCollectionType,
  embeddedAssetCollectionType,
  assetPickerType,
  assetType,
  stringArrayType,
  secretType,
];

for (const def of BUILTIN_FIELD_TYPES) registerFieldType(def);
